#pragma once

#include "features/catalog/domain/Product.h"
#include "features/inventory/domain/InventoryRecords.h"

#include <QList>
#include <QString>

namespace kiv::stockoverview {

// The four figures of the stock overview, over the whole lists. A product's stock is the sum
// of its levels; levels of products that are not loaded count nowhere.
struct StockFigures {
    qsizetype totalSkus = 0; // products whose stock is above zero
    double totalUnits = 0;
    double totalValue = 0; // cost times stock, summed over the products
    qsizetype warehouses = 0;

    bool operator==(const StockFigures&) const = default;
};
StockFigures stockFigures(const QList<Product>& products, const QList<StockLevel>& levels,
                          qsizetype warehouseCount);

// "$" and the value with two decimals, no separators ("$-5.00").
QString stockValueText(double value);

} // namespace kiv::stockoverview
