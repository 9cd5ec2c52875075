#include "features/inventory/presentation/stock/MovementPage.h"

namespace kiv::stocklevels {

MovementPage movementTypePage(const QList<StockMovement>& movements, const QString& type,
                              const TablePaging& paging) {
    // Counted first and only the page copied: a page change over thousands of movements
    // copies no more than a page of rows.
    int total = 0;
    for (const StockMovement& movement : movements)
        total += movement.type == type ? 1 : 0;
    MovementPage page;
    page.total = total;
    page.paging = paging.clampedTo(total);
    page.pageCount = page.paging.pageCount(total);
    const int first = page.paging.firstRow(total);
    const int end = page.paging.endRow(total);
    page.rows.reserve(end - first);
    int index = 0;
    for (const StockMovement& movement : movements) {
        if (movement.type != type)
            continue;
        if (index >= first && index < end)
            page.rows.append(movement);
        if (++index >= end)
            break;
    }
    return page;
}

} // namespace kiv::stocklevels
