#include "features/inventory/presentation/overview/StockFigures.h"

#include "features/inventory/presentation/stock/StockCells.h"

#include <QHash>

#include <cmath>

namespace kiv::stockoverview {

StockFigures stockFigures(const QList<Product>& products, const QList<StockLevel>& levels,
                          qsizetype warehouseCount) {
    const QHash<QString, double> stock = stocklevels::stockByProduct(levels);
    StockFigures figures;
    figures.warehouses = warehouseCount;
    for (const Product& product : products) {
        const double held = stock.value(product.id, 0.0);
        figures.totalUnits += held;
        figures.totalValue += product.cost * held;
        figures.totalSkus += held > 0 ? 1 : 0;
    }
    return figures;
}

QString stockValueText(double value) {
    // A sum that cancels out to a tiny negative still reads "$0.00".
    const double cents = std::round(value * 100) / 100;
    return QStringLiteral("$") + QString::number(cents == 0 ? 0.0 : cents, 'f', 2);
}

} // namespace kiv::stockoverview
