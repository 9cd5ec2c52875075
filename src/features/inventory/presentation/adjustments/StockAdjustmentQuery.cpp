#include "features/inventory/presentation/adjustments/StockAdjustmentQuery.h"

#include "features/inventory/presentation/adjustments/StockAdjustmentTexts.h"

#include <cmath>

namespace kiv::stockadjustment {

AdjustmentPage adjustmentPage(const QList<StockMovement>& movements, const TablePaging& paging) {
    // Counted first and only the page copied: a page change over thousands of movements
    // copies no more than a page of rows.
    int total = 0;
    for (const StockMovement& movement : movements)
        total += movement.type == manualAdjustmentType ? 1 : 0;
    AdjustmentPage page;
    page.total = total;
    page.paging = paging.clampedTo(total);
    page.pageCount = page.paging.pageCount(total);
    const int first = page.paging.firstRow(total);
    const int end = page.paging.endRow(total);
    page.rows.reserve(end - first);
    int index = 0;
    for (const StockMovement& movement : movements) {
        if (movement.type != manualAdjustmentType)
            continue;
        if (index >= first && index < end)
            page.rows.append(movement);
        if (++index >= end)
            break;
    }
    return page;
}

std::optional<QString> adjustmentBlocker(bool hasProducts, bool hasWarehouses) {
    if (!hasProducts && !hasWarehouses)
        return text::needProductAndWarehouse;
    if (!hasProducts)
        return text::needProduct;
    if (!hasWarehouses)
        return text::needWarehouse;
    return std::nullopt;
}

std::optional<double> adjustmentAmount(const QString& typed) {
    bool ok = false;
    const double value = typed.trimmed().toDouble(&ok);
    // "nan" and "inf" read as numbers but have no quantity the service takes.
    if (!ok || !std::isfinite(value) || value == 0)
        return std::nullopt;
    return value;
}

QString manualReference(qint64 epochMilliseconds) {
    return QStringLiteral("MAN-") + QString::number(epochMilliseconds);
}

} // namespace kiv::stockadjustment
