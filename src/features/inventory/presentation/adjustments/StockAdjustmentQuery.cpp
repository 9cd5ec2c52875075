/*
 * Selects the manual adjustments for one table page and gives the reason why a new one cannot be
 * started.
 */
#include "features/inventory/presentation/adjustments/StockAdjustmentQuery.h"

#include "features/inventory/presentation/adjustments/StockAdjustmentTexts.h"

namespace kiv::stockadjustment {

AdjustmentPage adjustmentPage(const QList<StockMovement>& movements, const TablePaging& paging) {
    return stocklevels::movementTypePage(movements, manualAdjustmentType, paging);
}

// The case of both missing comes first; otherwise the user would be told only about the product.
std::optional<QString> adjustmentBlocker(bool hasProducts, bool hasWarehouses) {
    if (!hasProducts && !hasWarehouses)
        return text::needProductAndWarehouse;
    if (!hasProducts)
        return text::needProduct;
    if (!hasWarehouses)
        return text::needWarehouse;
    return std::nullopt;
}

} // namespace kiv::stockadjustment
