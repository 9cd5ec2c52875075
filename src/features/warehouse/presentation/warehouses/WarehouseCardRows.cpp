#include "features/warehouse/presentation/warehouses/WarehouseCardRows.h"

#include "core/theme/StatusPalette.h"
#include "features/warehouse/presentation/warehouses/WarehousePageTexts.h"

#include <QHash>

namespace kiv {

QColor warehouseBadgeColour(const QString& text) {
    if (text.compare(QLatin1String("active"), Qt::CaseInsensitive) == 0)
        return StatusPalette::green();
    if (text.compare(QLatin1String("maintenance"), Qt::CaseInsensitive) == 0)
        return StatusPalette::amber();
    return StatusPalette::slate();
}

QString WarehouseCardRow::badgeText() const {
    return hasBins() ? warehouse.status : warehousepages::awaitingBins;
}

QColor WarehouseCardRow::badgeColour() const {
    return warehouseBadgeColour(badgeText());
}

QString WarehouseCardRow::identityLine() const {
    static const QString separator = QStringLiteral("  |  ");
    return warehouse.code + separator + warehouse.warehouseType + separator + warehouse.address;
}

QString WarehouseCardRow::stockText() const {
    return QStringLiteral("%1 products").arg(stockCount);
}

QString WarehouseCardRow::binsText() const {
    return QStringLiteral("%1 bins").arg(binCount);
}

QString WarehouseCardRow::docksText() const {
    return QStringLiteral("%1/%2 docks")
        .arg(warehouse.receivingDockCount)
        .arg(warehouse.dispatchDockCount);
}

QList<WarehouseCardRow> warehouseCardRows(const QList<WarehouseLocation>& warehouses,
                                          const QList<BinLocation>& bins,
                                          const QList<StockLevel>& stockLevels) {
    QHash<QString, int> binsOf;
    for (const BinLocation& bin : bins)
        ++binsOf[bin.warehouseId];
    QHash<QString, int> stockOf;
    for (const StockLevel& level : stockLevels)
        ++stockOf[level.warehouseId];
    QList<WarehouseCardRow> rows;
    rows.reserve(warehouses.size());
    for (const WarehouseLocation& warehouse : warehouses)
        rows.append({warehouse, stockOf.value(warehouse.id), binsOf.value(warehouse.id)});
    return rows;
}

} // namespace kiv
