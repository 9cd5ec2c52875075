#pragma once

#include "features/inventory/domain/InventoryRecords.h"
#include "features/warehouse/domain/BinLocation.h"
#include "features/warehouse/domain/WarehouseLocation.h"

#include <QColor>
#include <QList>
#include <QString>

namespace kiv {

// What one card of the warehouse list shows, derived from the lists as they stand.
struct WarehouseCardRow {
    WarehouseLocation warehouse;
    int stockCount = 0; // stock entries of the warehouse, not distinct products
    int binCount = 0;

    bool hasBins() const { return binCount > 0; }
    // The stored status once the warehouse has bins, else "Awaiting stock location".
    QString badgeText() const;
    QColor badgeColour() const;
    // Code, type and address joined by "  |  ".
    QString identityLine() const;
    QString stockText() const;
    QString binsText() const;
    QString docksText() const;
    // Only the latitude decides.
    bool hasMapPin() const { return warehouse.latitude.has_value(); }

    bool operator==(const WarehouseCardRow&) const = default;
};

// Green for "active", amber for "maintenance" (any letter case), slate for anything else.
QColor warehouseBadgeColour(const QString& text);

// One row per warehouse, in the list's order.
QList<WarehouseCardRow> warehouseCardRows(const QList<WarehouseLocation>& warehouses,
                                          const QList<BinLocation>& bins,
                                          const QList<StockLevel>& stockLevels);

} // namespace kiv
