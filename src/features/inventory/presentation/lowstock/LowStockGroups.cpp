/*
 * Sorts the products that need replenishment into three groups and builds the table columns that
 * display them. Stock is first summed per product, then each product is compared with its own
 * thresholds. The resulting rows point into the product list kept beside them, so the columns can
 * be read only while that list lives.
 */
#include "features/inventory/presentation/lowstock/LowStockGroups.h"

#include "core/widgets/StockLevelState.h"
#include "features/inventory/presentation/lowstock/LowStockTexts.h"
#include "features/inventory/presentation/stock/StockCells.h"
#include "features/inventory/presentation/stock/StockTableColumn.h"

#include <QHash>

namespace kiv::lowstock {

LowStockGroups lowStockGroups(const QList<Product>& products, const QList<StockLevel>& levels) {
    const QHash<QString, double> stock = stocklevels::stockByProduct(levels);
    LowStockGroups groups;
    // The list has to be in the groups before the loop takes addresses from it. std::as_const
    // keeps the loop from detaching the shared data, so &product points into the buffer the groups
    // hold.
    groups.products = products;
    for (const Product& product : std::as_const(groups.products)) {
        // A product without levels counts as 0, so it lands in outOfStock unless its low threshold
        // is negative.
        const double held = stock.value(product.id, 0.0);
        if (!(held <= product.lowThreshold))
            continue;
        // The tests run from worst to mildest. With a low threshold of 10 and a critical one of 4,
        // stock 12 was skipped above, 10 goes to low, 4 to critical and 0 to outOfStock.
        if (held <= 0)
            groups.outOfStock.append({&product, held});
        else if (held <= product.criticalThreshold)
            groups.critical.append({&product, held});
        else
            groups.low.append({&product, held});
    }
    return groups;
}

// The callbacks follow row.product without a null test, so a default-built row must not reach
// them. Styles and colours are captured by value because the callbacks outlive this call.
QList<StickyTableColumn<LowStockRow>> lowStockColumns(const QColor& primary) {
    const CellTextStyle bold = CellTextStyle().withWeight(700);
    QList<StickyTableColumn<LowStockRow>> columns;
    columns << stocklevels::stockTableColumn<LowStockRow>(
        text::productColumn, 250, 200, 0.35,
        [bold](const LowStockRow& row) { return TableCell::text(row.product->name, bold); });
    columns << stocklevels::stockTableColumn<LowStockRow>(
        text::skuColumn, 140, 100, 0.15, [bold, primary](const LowStockRow& row) {
            return TableCell::text(row.product->sku, bold.withColor(primary));
        });
    columns << stocklevels::stockTableColumn<LowStockRow>(
        text::stockColumn, 120, 90, 0.12,
        [](const LowStockRow& row) { return TableCell(stockQuantityText(row.stock)); });
    columns << stocklevels::stockTableColumn<LowStockRow>(
        text::lowColumn, 130, 100, 0.12, [](const LowStockRow& row) {
            return TableCell(stockQuantityText(row.product->lowThreshold));
        });
    columns << stocklevels::stockTableColumn<LowStockRow>(
        text::criticalColumn, 150, 110, 0.12, [](const LowStockRow& row) {
            return TableCell(stockQuantityText(row.product->criticalThreshold));
        });
    columns << stocklevels::stockTableColumn<LowStockRow>(
        text::statusColumn, 176, 138, 0.14, [](const LowStockRow& row) {
            return stocklevels::stockIndicatorCell(row.stock, row.product->lowThreshold,
                                                   row.product->criticalThreshold);
        });
    return columns;
}

} // namespace kiv::lowstock
