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

// Every card's layout and paint makes these: numbers and words put together, not arg()'s
// parse of a pattern, which took most of a card's measure.
QString WarehouseCardRow::stockText() const {
    return QString::number(stockCount) + u" products";
}

QString WarehouseCardRow::binsText() const {
    return QString::number(binCount) + u" bins";
}

QString WarehouseCardRow::docksText() const {
    return QString::number(warehouse.receivingDockCount) + u'/' +
           QString::number(warehouse.dispatchDockCount) + u" docks";
}

namespace {

// Counts by warehouse id. Bins come warehouse by warehouse, so a run of the same id is counted
// without hashing it again for every entry.
class CountsByWarehouse {
public:
    void add(const QString& warehouseId) {
        if (!m_last || *m_lastId != warehouseId) {
            m_last = &m_counts[warehouseId];
            m_lastId = &warehouseId;
        }
        ++*m_last;
    }
    int of(const QString& warehouseId) const { return m_counts.value(warehouseId); }

private:
    QHash<QString, int> m_counts;
    int* m_last = nullptr; // the count of the id before, while the table stays
    const QString* m_lastId = nullptr;
};

} // namespace

QList<WarehouseCardRow> warehouseCardRows(const QList<WarehouseLocation>& warehouses,
                                          const QList<BinLocation>& bins,
                                          const QList<StockLevel>& stockLevels) {
    CountsByWarehouse binsOf;
    for (const BinLocation& bin : bins)
        binsOf.add(bin.warehouseId);
    CountsByWarehouse stockOf;
    for (const StockLevel& level : stockLevels)
        stockOf.add(level.warehouseId);
    QList<WarehouseCardRow> rows;
    rows.reserve(warehouses.size());
    for (const WarehouseLocation& warehouse : warehouses)
        rows.append({warehouse, stockOf.of(warehouse.id), binsOf.of(warehouse.id)});
    return rows;
}

} // namespace kiv
