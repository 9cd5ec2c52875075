#pragma once

#include "core/widgets/StickyTableColumn.h"
#include "features/catalog/domain/Product.h"
#include "features/inventory/domain/InventoryRecords.h"

#include <QList>

namespace kiv::lowstock {

// One product of a group with its stock summed over every warehouse and bin. The product is
// one of the list its groups keep.
struct LowStockRow {
    const Product* product = nullptr;
    double stock = 0;

    bool operator==(const LowStockRow&) const = default;
};

// The products that need replenishment, each group in catalog order. A product is flagged
// when its stock is at or below its low threshold; then it is out of stock at or below zero,
// critical at or below its critical threshold, else low. With a critical threshold above the
// low one, stock between the two is in no group.
struct LowStockGroups {
    QList<Product> products; // shares the catalog's list, which the rows point into
    QList<LowStockRow> critical;
    QList<LowStockRow> low;
    QList<LowStockRow> outOfStock;

    bool flaggedAny() const {
        return !critical.isEmpty() || !low.isEmpty() || !outOfStock.isEmpty();
    }
    bool operator==(const LowStockGroups&) const = default;
};
LowStockGroups lowStockGroups(const QList<Product>& products, const QList<StockLevel>& levels);

QList<StickyTableColumn<LowStockRow>> lowStockColumns(const QColor& primary);

} // namespace kiv::lowstock
