#include "features/inventory/presentation/stock/StockLevelQuery.h"

namespace kiv::stocklevels {

const Product* StockLookups::product(const QString& id) const {
    const auto found = byProductId.constFind(id);
    return found == byProductId.cend() ? nullptr : found->product;
}

const QString* StockLookups::warehouseCode(const QString& id) const {
    const auto found = warehouseCodes.constFind(id);
    return found == warehouseCodes.cend() ? nullptr : &*found;
}

std::shared_ptr<const StockLookups> stockLookups(const QList<Product>& products,
                                                 const QList<WarehouseLocation>& warehouses) {
    auto lookups = std::make_shared<StockLookups>();
    // Shares the caller's buffer; the entries point into this copy, which never detaches.
    lookups->products = products;
    lookups->byProductId.reserve(products.size());
    for (const Product& product : std::as_const(lookups->products)) {
        if (!lookups->byProductId.contains(product.id))
            lookups->byProductId.insert(product.id,
                                        {&product, product.sku.toLower(), product.name.toLower()});
    }
    for (const WarehouseLocation& warehouse : warehouses) {
        if (!lookups->warehouseCodes.contains(warehouse.id))
            lookups->warehouseCodes.insert(warehouse.id, warehouse.code);
    }
    return lookups;
}

QString selectionKey(const StockLevel& level) {
    return level.productId + QLatin1Char('_') + level.warehouseId;
}

QList<const StockLevel*> StockLevelQuery::apply(const QList<StockLevel>& levels) const {
    QList<const StockLevel*> shown;
    if (search.isEmpty()) {
        shown.reserve(levels.size());
        for (const StockLevel& level : levels)
            shown.append(&level);
        return shown;
    }
    if (!lookups)
        return shown;
    const QString needle = search.toLower();
    for (const StockLevel& level : levels) {
        const auto found = lookups->byProductId.constFind(level.productId);
        if (found == lookups->byProductId.cend())
            continue;
        if (found->lowerSku.contains(needle) || found->lowerName.contains(needle))
            shown.append(&level);
    }
    return shown;
}

} // namespace kiv::stocklevels
