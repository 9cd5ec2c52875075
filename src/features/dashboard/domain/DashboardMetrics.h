#pragma once

#include "core/utils/Json.h"

#include <QList>
#include <QString>

namespace kiv {

// The store's inventory value in one functional currency.
struct InventoryValue {
    QString currency = QStringLiteral("UNVALUED");
    double value = 0;

    static InventoryValue fromJson(const Json& object);
    bool operator==(const InventoryValue&) const = default;
};

// The stock figures the service derives from its ledger for the selected store.
struct DashboardMetrics {
    qint64 productCount = 0;
    double onHandQuantity = 0;
    double reservedQuantity = 0;
    double availableQuantity = 0;
    qint64 lowStockProducts = 0;
    QList<InventoryValue> inventoryValueByCurrency;

    // Throws strictjson::ReadError when a count is anything but a number or null, or the
    // currencies are anything but a list or null.
    static DashboardMetrics fromJson(const Json& object);
    bool operator==(const DashboardMetrics&) const = default;
};

} // namespace kiv
