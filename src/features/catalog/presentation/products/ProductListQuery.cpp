#include "features/catalog/presentation/products/ProductListQuery.h"

#include <algorithm>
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
    return {};
}

QString productStatusOf(const Product& product) {
    const QString status = product.attributes.value(QStringLiteral("Status")).trimmed();
    return status.isEmpty() ? QStringLiteral("Active") : status;
}

bool isProductArchived(const Product& product) {
    return productStatusOf(product) == QLatin1String("Archived");
}

bool isProductDeleted(const Product& product) {
    return productStatusOf(product) == QLatin1String("Deleted");
}

QStringList productCategoriesOf(const Product& product) {
    if (!product.categoryIds.isEmpty())
        return product.categoryIds;
    return {product.primaryCategoryId};
}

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
        m_totals[level.productId] += level.quantity;
        m_warehouses[level.productId].insert(level.warehouseId);
    }
}

bool ProductStockSummary::hasLevelAt(const QString& productId, const QString& warehouseId) const {
    const auto found = m_warehouses.constFind(productId);
    return found != m_warehouses.cend() && found->contains(warehouseId);
}

namespace {

bool matchesSearch(const Product& product, const QString& lowerName, const QString& lowerSku,
                   const QString& lowerQuery, const QString& query) {
    if (query.isEmpty())
        return true;
    return lowerName.contains(lowerQuery) || lowerSku.contains(lowerQuery) ||
           product.barcode.contains(query);
}

bool matchesStatus(const Product& product, ProductCatalogStatusFilter filter) {
    switch (filter) {
    case ProductCatalogStatusFilter::All:
        return true;
    case ProductCatalogStatusFilter::Active:
        return productStatusOf(product) == QLatin1String("Active");
    case ProductCatalogStatusFilter::Draft:
        return productStatusOf(product) == QLatin1String("Draft");
    case ProductCatalogStatusFilter::Archived:
        return productStatusOf(product) == QLatin1String("Archived");
    case ProductCatalogStatusFilter::Deleted:
        return productStatusOf(product) == QLatin1String("Deleted");
    }
    return true;
}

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

bool matchesManufacturer(const Product& product, const QString& lowerNeedle) {
    if (lowerNeedle.isEmpty())
        return true;
    const QString haystack = product.brandName + QLatin1Char(' ') +
                             product.attributes.value(QStringLiteral("Brand")) + QLatin1Char(' ') +
                             product.attributes.value(QStringLiteral("Manufacturer"));
    return haystack.toLower().contains(lowerNeedle);
}

bool inSelectedCategories(const Product& product, const QSet<QString>& selected) {
    if (selected.isEmpty())
        return true;
    const QStringList categories = productCategoriesOf(product);
    return std::any_of(categories.cbegin(), categories.cend(),
                       [&](const QString& id) { return selected.contains(id); });
}

// Names sort as people read them: case folded first, then by code units so the order is
// total ("alpha" before "Zeta"; "Apple" before "apple").
int compareNames(const QString& a, const QString& b) {
    const int folded = a.compare(b, Qt::CaseInsensitive);
    return folded != 0 ? folded : a.compare(b, Qt::CaseSensitive);
}

} // namespace

ProductSearchKeys::ProductSearchKeys(const QList<Product>& products)
    : m_products(products) {
    m_names.reserve(products.size());
    m_skus.reserve(products.size());
    for (const Product& product : products) {
        m_names.append(product.name.toLower());
        m_skus.append(product.sku.toLower());
    }
}

const std::vector<int>& ProductSearchKeys::nameRanks() const {
    if (!m_nameRanks) {
        std::vector<qsizetype> order(size_t(m_products.size()));
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = qsizetype(i);
        std::stable_sort(order.begin(), order.end(), [this](qsizetype a, qsizetype b) {
            return compareNames(m_products.at(a).name, m_products.at(b).name) < 0;
        });
        auto ranks = std::make_shared<std::vector<int>>(order.size());
        int rank = 0;
        for (size_t i = 0; i < order.size(); ++i) {
            if (i > 0 && m_products.at(order[i]).name != m_products.at(order[i - 1]).name)
                ++rank;
            (*ranks)[size_t(order[i])] = rank;
        }
        m_nameRanks = std::move(ranks);
    }
    return *m_nameRanks;
}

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

QList<qsizetype>
filterAndSortProductPositions(const QList<Product>& products, const ProductSearchKeys& keys,
                              const ProductStockSummary& stock, const QString& query,
                              const ProductCatalogFilters& filters, ProductSortMode sort) {
    if (!keys.isFor(products))
        return filterAndSortProductPositions(products, ProductSearchKeys(products), stock, query,
                                             filters, sort);
    const QString lowerQuery = query.toLower();
    const QString manufacturer = filters.manufacturer.trimmed().toLower();

    // Kept with their totals so the stock sorts look each one up once.
    struct Kept {
        const Product* product;
        qsizetype position;
        double total;
    };
    std::vector<Kept> kept;
    kept.reserve(size_t(products.size()));
    for (qsizetype i = 0; i < products.size(); ++i) {
        const Product& product = products.at(i);
        if (!matchesSearch(product, keys.nameAt(i), keys.skuAt(i), lowerQuery, query))
            continue;
        if (!inSelectedCategories(product, filters.categoryIds))
            continue;
        if (filters.warehouseId && !stock.hasLevelAt(product.id, *filters.warehouseId))
            continue;
        if (!matchesManufacturer(product, manufacturer))
            continue;
        if (!matchesStatus(product, filters.catalogStatus))
            continue;
        const double total = stock.totalOf(product.id);
        if (!matchesStock(total, product.lowThreshold, filters.stockStatus))
            continue;
        kept.push_back({&product, i, total});
    }

    switch (sort) {
    case ProductSortMode::RecentlyAdded:
        std::stable_sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) {
            return a.product->createdAt > b.product->createdAt;
        });
        break;
    case ProductSortMode::NameAZ: {
        const std::vector<int>& ranks = keys.nameRanks();
        std::stable_sort(kept.begin(), kept.end(), [&ranks](const Kept& a, const Kept& b) {
            return ranks[size_t(a.position)] < ranks[size_t(b.position)];
        });
        break;
    }
    case ProductSortMode::NameZA: {
        const std::vector<int>& ranks = keys.nameRanks();
        std::stable_sort(kept.begin(), kept.end(), [&ranks](const Kept& a, const Kept& b) {
            return ranks[size_t(a.position)] > ranks[size_t(b.position)];
        });
        break;
    }
    case ProductSortMode::StockHighLow:
        std::stable_sort(kept.begin(), kept.end(),
                         [](const Kept& a, const Kept& b) { return a.total > b.total; });
        break;
    case ProductSortMode::StockLowHigh:
        std::stable_sort(kept.begin(), kept.end(),
                         [](const Kept& a, const Kept& b) { return a.total < b.total; });
        break;
    }

    QList<qsizetype> result;
    result.reserve(qsizetype(kept.size()));
    for (const Kept& entry : kept)
        result.append(entry.position);
    return result;
}

} // namespace kiv
