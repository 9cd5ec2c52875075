/*
 * Adds up the stock overview's figures in one pass over the products and formats the value for
 * display. A product without levels adds nothing.
 */
#include "features/inventory/presentation/overview/StockFigures.h"

#include "core/utils/Money.h"
#include "features/inventory/presentation/stock/StockCells.h"

#include <QHash>

#include <cmath>

namespace kiv::stockoverview {

StockFigures stockFigures(const QList<Product>& products, const QList<StockLevel>& levels,
                          qsizetype warehouseCount) {
    const QHash<QString, double> stock = stocklevels::stockByProduct(levels);
    StockFigures figures;
    figures.warehouses = warehouseCount;
    Money value;
    for (const Product& product : products) {
        const double held = stock.value(product.id, 0.0);
        figures.totalUnits += held;
        // Negative stock lowers the units and the value but is not counted as a SKU: cost 2.50
        // with stock -2 gives -2 units, -5.00 and no SKU. The sum stays in Money until the loop
        // ends.
        value += Money::fromDouble(product.cost) * Money::fromDouble(held);
        figures.totalSkus += held > 0 ? 1 : 0;
    }
    figures.totalValue = value.toDouble();
    return figures;
}

QString stockValueText(double value) {
    return QStringLiteral("$") + moneyText(value);
}

} // namespace kiv::stockoverview
