/*
 * Chooses and orders the products a list shows, working on positions in the catalog list so that
 * products are not copied. ProductSearchKeys and ProductStockSummary digest the catalog and the
 * stock once, and ProductListIndex ties the two together with a total per product.
 * ProductListQuery::apply hands these to filterAndSortProductPositions, which keeps the positions
 * passing all conditions, each with a numeric sort key, and then sorts them stably. Keys and
 * totals are matched to products by position, so they must come from the same list; stock is
 * looked up by id and does not depend on the order.
 */
#include "features/catalog/presentation/products/ProductListQuery.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace kiv {

QString productSortModeLabel(ProductSortMode mode) {
    switch (mode) {
    case ProductSortMode::RecentlyAdded:
        return QStringLiteral("Recently Added");
    case ProductSortMode::NameAZ:
        return QStringLiteral("Name A-Z");
    case ProductSortMode::NameZA:
        return QStringLiteral("Name Z-A");
    case ProductSortMode::StockHighLow:
        return QStringLiteral("Stock (High-Low)");
    case ProductSortMode::StockLowHigh:
        return QStringLiteral("Stock (Low-High)");
    }
    // Reached only by a value outside the enumerators; the switch has no default, so a compiler
    // can warn when a new mode lacks a label.
    return {};
}

// A missing attribute reads as an empty string and so counts as "Active", like one made of blanks;
// " Draft " gives "Draft".
QString productStatusOf(const Product& product) {
    const QString status = product.attributes.value(QStringLiteral("Status")).trimmed();
    return status.isEmpty() ? QStringLiteral("Active") : status;
}

// The comparison respects case: a status of "archived" does not count as archived here.
bool isProductArchived(const Product& product) {
    return productStatusOf(product) == QLatin1String("Archived");
}

bool isProductDeleted(const Product& product) {
    return productStatusOf(product) == QLatin1String("Deleted");
}

QStringList productCategoriesOf(const Product& product) {
    if (!product.categoryIds.isEmpty())
        return product.categoryIds;
    // A product with neither list nor primary category yields a list of one empty id, not an empty
    // list.
    return {product.primaryCategoryId};
}

// An id that matches no category in the list gives the same "Unassigned" as an empty id.
QString productCategoryName(const Product& product, const QList<Category>& categories) {
    if (!product.primaryCategoryId.isEmpty()) {
        for (const Category& category : categories) {
            if (category.id == product.primaryCategoryId)
                return category.name;
        }
    }
    return QStringLiteral("Unassigned");
}

ProductStockSummary::ProductStockSummary(const QList<Level>& levels) {
    m_totals.reserve(levels.size());
    for (const Level& level : levels) {
        // The first access creates a zero entry, so levels of 5 and 3 for one product add up to 8.
        // The warehouse is recorded whatever the quantity, even 0.
        m_totals[level.productId] += level.quantity;
        m_warehouses[level.productId].insert(level.warehouseId);
    }
}

bool ProductStockSummary::hasLevelAt(const QString& productId, const QString& warehouseId) const {
    const auto found = m_warehouses.constFind(productId);
    return found != m_warehouses.cend() && found->contains(warehouseId);
}

namespace {

// With a positive threshold exactly one of the three ranges holds: for a threshold of 10, a total
// of 10 is in stock, 4 is low and 0 or less is out.
bool matchesStock(double total, double lowThreshold, ProductStockFilter filter) {
    switch (filter) {
    case ProductStockFilter::All:
        return true;
    case ProductStockFilter::InStock:
        return total >= lowThreshold;
    case ProductStockFilter::LowStock:
        return total > 0 && total < lowThreshold;
    case ProductStockFilter::OutOfStock:
        return total <= 0;
    }
    return true;
}

// An empty selection means no category filter, and one shared category is enough to pass. This
// follows the rule of productCategoriesOf without building a list per product; the primary
// category counts only when categoryIds is empty.
bool inSelectedCategories(const Product& product, const QSet<QString>& selected) {
    if (selected.isEmpty())
        return true;
    if (product.categoryIds.isEmpty())
        return selected.contains(product.primaryCategoryId);
    return std::any_of(product.categoryIds.cbegin(), product.categoryIds.cend(),
                       [&](const QString& id) { return selected.contains(id); });
}

ProductCatalogStatusFilter statusFilterOf(const Product& product) {
    const QString status = productStatusOf(product);
    if (status == QLatin1String("Active"))
        return ProductCatalogStatusFilter::Active;
    if (status == QLatin1String("Draft"))
        return ProductCatalogStatusFilter::Draft;
    if (status == QLatin1String("Archived"))
        return ProductCatalogStatusFilter::Archived;
    if (status == QLatin1String("Deleted"))
        return ProductCatalogStatusFilter::Deleted;
    // Any other status word maps to All, which equals none of the specific filters, so such a
    // product shows only while the status filter is off.
    return ProductCatalogStatusFilter::All;
}

// Where QDateTime's order puts a time: invalid ones before every valid one.
qint64 creationKey(const QDateTime& createdAt) {
    return createdAt.isValid() ? createdAt.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
}

// Names sort as people read them: case folded first, then by code units so the order is
// total ("alpha" before "Zeta"; "Apple" before "apple"). This is the text whose code units
// order as QString::compare with Qt::CaseInsensitive orders the name: each unit folded on
// its own, the low half of a surrogate pair as its code point's fold.
QString foldedAsCompared(const QString& name) {
    QString folded = name;
    // data() detaches the copy, so the writes below leave name untouched.
    QChar* units = folded.data();
    for (qsizetype i = 0; i < folded.size(); ++i) {
        // The high half is read from name, not from the text being rewritten. Each unit is
        // replaced by exactly one unit, so the length and the positions stay the same; high halves
        // and unpaired surrogates are left as they are.
        const char16_t unit = units[i].unicode();
        if (QChar::isLowSurrogate(unit) && i > 0 &&
            QChar::isHighSurrogate(name.at(i - 1).unicode()))
            units[i] = QChar(QChar::lowSurrogate(
                QChar::toCaseFolded(QChar::surrogateToUcs4(name.at(i - 1).unicode(), unit))));
        else if (!QChar::isSurrogate(unit))
            units[i] = QChar(char16_t(QChar::toCaseFolded(char32_t(unit))));
    }
    return folded;
}

} // namespace

ProductSearchKeys::ProductSearchKeys(const QList<Product>& products)
    : m_products(products) {
    m_names.reserve(products.size());
    m_skus.reserve(products.size());
    m_statuses.reserve(size_t(products.size()));
    m_created.reserve(size_t(products.size()));
    // Each pass adds one entry to all four lists, which keeps index i in each of them on product
    // i.
    for (const Product& product : products) {
        m_names.append(product.name.toLower());
        m_skus.append(product.sku.toLower());
        m_statuses.push_back(statusFilterOf(product));
        m_created.push_back(creationKey(product.createdAt));
    }
}

// Built on the first call, so lists never filtered by manufacturer do not pay for it. That call
// writes a mutable field without a lock, so first calls from several threads on one object must
// not overlap. The same holds for nameRanks.
const QStringList& ProductSearchKeys::manufacturerTexts() const {
    if (!m_manufacturers) {
        auto texts = std::make_shared<QStringList>();
        texts->reserve(m_products.size());
        for (const Product& product : m_products)
            texts->append((product.brandName + QLatin1Char(' ') +
                           product.attributes.value(QStringLiteral("Brand")) + QLatin1Char(' ') +
                           product.attributes.value(QStringLiteral("Manufacturer")))
                              .toLower());
        m_manufacturers = std::move(texts);
    }
    return *m_manufacturers;
}

// Sorts positions instead of products, then turns the order into ranks by position. The names
// Zeta, apple, Apple, Apple sort as positions 2, 3, 1, 0 and give the ranks 2, 1, 0, 0.
const std::vector<int>& ProductSearchKeys::nameRanks() const {
    if (!m_nameRanks) {
        std::vector<qsizetype> order(size_t(m_products.size()));
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = qsizetype(i);
        // Folded once per name rather than at every comparison.
        QStringList folded;
        folded.reserve(m_products.size());
        for (const Product& product : m_products)
            folded.append(foldedAsCompared(product.name));
        std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
            const int byFolded = folded.at(a).compare(folded.at(b), Qt::CaseSensitive);
            if (byFolded != 0)
                return byFolded < 0;
            // Names that fold alike are ordered by their original code units; a result of equal is
            // left for identical names alone.
            return m_products.at(a).name.compare(m_products.at(b).name, Qt::CaseSensitive) < 0;
        });
        auto ranks = std::make_shared<std::vector<int>>(order.size());
        int rank = 0;
        for (size_t i = 0; i < order.size(); ++i) {
            // Sorting has put identical names side by side, so comparing with the previous one is
            // enough to let them share a rank.
            if (i > 0 && m_products.at(order[i]).name != m_products.at(order[i - 1]).name)
                ++rank;
            (*ranks)[size_t(order[i])] = rank;
        }
        m_nameRanks = std::move(ranks);
    }
    return *m_nameRanks;
}

// Builds the search keys anew on each call and copies the products that pass; callers that query
// one list repeatedly save that work by keeping keys and using the position form.
QList<Product> filterAndSortProducts(const QList<Product>& products,
                                     const ProductStockSummary& stock, const QString& query,
                                     const ProductCatalogFilters& filters, ProductSortMode sort) {
    const QList<qsizetype> positions = filterAndSortProductPositions(
        products, ProductSearchKeys(products), stock, query, filters, sort);
    QList<Product> result;
    result.reserve(positions.size());
    for (const qsizetype position : positions)
        result.append(products.at(position));
    return result;
}

std::vector<double> productStockTotals(const QList<Product>& products,
                                       const ProductStockSummary& stock) {
    std::vector<double> totals;
    totals.reserve(size_t(products.size()));
    for (const Product& product : products)
        totals.push_back(stock.totalOf(product.id));
    return totals;
}

QList<qsizetype>
filterAndSortProductPositions(const QList<Product>& products, const ProductSearchKeys& keys,
                              const ProductStockSummary& stock, const QString& query,
                              const ProductCatalogFilters& filters, ProductSortMode sort) {
    return filterAndSortProductPositions(products, keys, productStockTotals(products, stock), stock,
                                         query, filters, sort);
}

QList<qsizetype>
filterAndSortProductPositions(const QList<Product>& products, const ProductSearchKeys& keys,
                              const std::vector<double>& totals, const ProductStockSummary& stock,
                              const QString& query, const ProductCatalogFilters& filters,
                              ProductSortMode sort) {
    // Keys of another list would pair texts with the wrong products, so fresh ones are made. They
    // share the storage of products, which makes isFor true in the second call and ends the
    // recursion. The totals are not checked: they need one entry per product, in the same order.
    if (!keys.isFor(products))
        return filterAndSortProductPositions(products, ProductSearchKeys(products), totals, stock,
                                             query, filters, sort);
    const QString lowerQuery = query.toLower();
    // Unlike the query, the manufacturer is trimmed, so one made of blanks means no filter, and
    // the null pointer below then spares building the texts.
    const QString manufacturer = filters.manufacturer.trimmed().toLower();
    const QStringList* manufacturers = manufacturer.isEmpty() ? nullptr : &keys.manufacturerTexts();

    // The sort's key beside each kept position, so the sort compares plain numbers.
    struct Kept {
        double key;
        qsizetype position;
    };
    // Set for the two name sorts only, the same cases in which keyOf reads it.
    const std::vector<int>* ranks =
        sort == ProductSortMode::NameAZ || sort == ProductSortMode::NameZA ? &keys.nameRanks()
                                                                           : nullptr;
    const auto keyOf = [&](qsizetype i) -> double {
        switch (sort) {
        case ProductSortMode::RecentlyAdded:
            // A double holds whole numbers exactly up to 2^53, far above the milliseconds of
            // present-day dates, and the key of an invalid time, -2^63, is exact as well.
            return double(keys.createdAt(i));
        case ProductSortMode::NameAZ:
        case ProductSortMode::NameZA:
            return (*ranks)[size_t(i)];
        case ProductSortMode::StockHighLow:
        case ProductSortMode::StockLowHigh:
            return totals[size_t(i)];
        }
        return 0;
    };
    std::vector<Kept> kept;
    kept.reserve(size_t(products.size()));
    for (qsizetype i = 0; i < products.size(); ++i) {
        // One hit in name, SKU or barcode is enough. Name and SKU are compared in lower case, the
        // barcode with the query as typed: "AB1" finds the SKU "xab12" but not the barcode "ab1".
        if (!query.isEmpty() && !keys.nameAt(i).contains(lowerQuery) &&
            !keys.skuAt(i).contains(lowerQuery) && !products.at(i).barcode.contains(query))
            continue;
        if (filters.catalogStatus != ProductCatalogStatusFilter::All &&
            keys.statusAt(i) != filters.catalogStatus)
            continue;
        const Product& product = products.at(i);
        // The total covers all warehouses, even when a warehouse is chosen below: a product with
        // 12 units in total and a level of 0 at that warehouse passes both InStock with a
        // threshold of 10 and the warehouse filter.
        if (!matchesStock(totals[size_t(i)], product.lowThreshold, filters.stockStatus))
            continue;
        if (!inSelectedCategories(product, filters.categoryIds))
            continue;
        if (manufacturers && !manufacturers->at(i).contains(manufacturer))
            continue;
        if (filters.warehouseId && !stock.hasLevelAt(product.id, *filters.warehouseId))
            continue;
        kept.push_back({keyOf(i), i});
    }

    // Newest and most stocked first; equal keys keep the catalog's order.
    const bool descending = sort == ProductSortMode::RecentlyAdded ||
                            sort == ProductSortMode::NameZA ||
                            sort == ProductSortMode::StockHighLow;
    // Descending order uses its own comparison, since reversing an ascending result would also
    // reverse ties. Keys 5, 8, 5 at positions 0, 1, 2 give 1, 0, 2; reversing would give 1, 2, 0.
    if (descending)
        std::stable_sort(kept.begin(), kept.end(),
                         [](const Kept& a, const Kept& b) { return a.key > b.key; });
    else
        std::stable_sort(kept.begin(), kept.end(),
                         [](const Kept& a, const Kept& b) { return a.key < b.key; });

    QList<qsizetype> result;
    result.reserve(qsizetype(kept.size()));
    for (const Kept& entry : kept)
        result.append(entry.position);
    return result;
}

// Members are initialised in the order they are declared, so stock is already filled when totals
// is computed from it; moving totals ahead of it in the struct would break this. searchKeys must
// not be null, since isFor dereferences it.
ProductListIndex::ProductListIndex(const QList<Product>& products,
                                   std::shared_ptr<const ProductSearchKeys> searchKeys,
                                   ProductStockSummary stockSummary)
    : keys(std::move(searchKeys))
    , stock(std::move(stockSummary))
    , totals(productStockTotals(products, stock)) {}

// Without an index the stock is empty: totals are 0 and a warehouse filter lets nothing through.
// With an index for another list its stock is still used, being keyed by id, while its keys and
// totals, which go by position, are worked out again for products.
QList<qsizetype> ProductListQuery::apply(const QList<Product>& products) const {
    if (!index || !index->isFor(products))
        return filterAndSortProductPositions(products, ProductSearchKeys(products),
                                             index ? index->stock : ProductStockSummary(), text,
                                             filters, sort);
    return filterAndSortProductPositions(products, *index->keys, index->totals, index->stock, text,
                                         filters, sort);
}

} // namespace kiv
