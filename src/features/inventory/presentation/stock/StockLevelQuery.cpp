/*
 * Filters stock levels by a search over product SKU and name. stockLookups indexes the products
 * once with lower-cased texts, and stockLevelProducts notes for each level of a list which product
 * entry it belongs to. apply uses both to compare each product's texts at most once per search,
 * however many levels share it.
 */
#include "features/inventory/presentation/stock/StockLevelQuery.h"

#include <vector>

namespace kiv::stocklevels {

// The pointer is valid as long as this object lives; a caller that keeps it must keep the lookups
// too.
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
    // as_const keeps the loop from detaching the list.
    for (const Product& product : std::as_const(lookups->products)) {
        // The index is the table's size before the insertion, which leaves no gaps: ids A, B, A
        // give A 0 and B 1, and the third is skipped. apply relies on this to use the index as a
        // position in its arrays.
        if (!lookups->byProductId.contains(product.id))
            lookups->byProductId.insert(product.id,
                                        {&product, product.sku.toLower(), product.name.toLower(),
                                         int(lookups->byProductId.size())});
    }
    for (const WarehouseLocation& warehouse : warehouses) {
        if (!lookups->warehouseCodes.contains(warehouse.id))
            lookups->warehouseCodes.insert(warehouse.id, warehouse.code);
    }
    return lookups;
}

std::shared_ptr<const StockLevelProducts>
stockLevelProducts(const QList<StockLevel>& levels, std::shared_ptr<const StockLookups> lookups) {
    auto made = std::make_shared<StockLevelProducts>();
    made->levels = levels;
    made->entries.reserve(levels.size());
    for (const StockLevel& level : levels) {
        int index = -1;
        if (lookups) {
            const auto found = lookups->byProductId.constFind(level.productId);
            if (found != lookups->byProductId.cend())
                index = found->index;
        }
        // One entry per level, in the same order, so position i here belongs to level i. Without
        // lookups each entry is -1.
        made->entries.append(index);
    }
    made->lookups = std::move(lookups);
    return made;
}

QString selectionKey(const StockLevel& level) {
    return level.productId + QLatin1Char('_') + level.warehouseId;
}

// The caller must keep the list alive and unchanged while it uses the returned pointers.
QList<const StockLevel*> StockLevelQuery::apply(const QList<StockLevel>& levels) const {
    QList<const StockLevel*> shown;
    if (search.isEmpty()) {
        shown.reserve(levels.size());
        for (const StockLevel& level : levels)
            shown.append(&level);
        return shown;
    }
    // Without lookups no product is known, so a search finds nothing.
    if (!lookups)
        return shown;
    const QString needle = search.toLower();
    const qsizetype products = lookups->byProductId.size();
    // Each product's verdict by entry index: -1 not judged yet, 0 no, 1 yes.
    std::vector<signed char> verdicts(std::size_t(products), -1);
    // Turns the hash round so that an entry can be reached by its index.
    QList<const StockLookups::Entry*> entries(products, nullptr);
    for (const StockLookups::Entry& entry : lookups->byProductId)
        entries[entry.index] = &entry;
    // Compares buffers, not contents. A list with equal levels in another buffer falls back to one
    // hash lookup per level and gives the same result.
    const bool indexed = levelProducts && levelProducts->describes(levels, lookups.get());
    for (qsizetype i = 0; i < levels.size(); ++i) {
        const StockLevel& level = levels.at(i);
        int index = -1;
        if (indexed) {
            index = levelProducts->entries.at(i);
        } else {
            const auto found = lookups->byProductId.constFind(level.productId);
            if (found != lookups->byProductId.cend())
                index = found->index;
        }
        if (index < 0)
            continue;
        // A reference, so the verdict is stored for later levels: 5000 levels over 40 products
        // need at most 40 text comparisons of SKU and name.
        signed char& verdict = verdicts[std::size_t(index)];
        if (verdict < 0) {
            const StockLookups::Entry& entry = *entries.at(index);
            verdict = entry.lowerSku.contains(needle) || entry.lowerName.contains(needle) ? 1 : 0;
        }
        if (verdict > 0)
            shown.append(&level);
    }
    return shown;
}

} // namespace kiv::stocklevels
