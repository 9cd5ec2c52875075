#pragma once

#include "features/catalog/domain/Category.h"
#include "features/catalog/domain/Product.h"
#include "features/catalog/presentation/products/ProductCatalogFilters.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <vector>

namespace kiv {

enum class ProductSortMode { RecentlyAdded, NameAZ, NameZA, StockHighLow, StockLowHigh };

inline constexpr ProductSortMode allProductSortModes[] = {
    ProductSortMode::RecentlyAdded, ProductSortMode::NameAZ, ProductSortMode::NameZA,
    ProductSortMode::StockHighLow, ProductSortMode::StockLowHigh};

QString productSortModeLabel(ProductSortMode mode);

// The status word of a product: its "Status" attribute, trimmed; "Active" when blank.
QString productStatusOf(const Product& product);
bool isProductArchived(const Product& product);
bool isProductDeleted(const Product& product);

// A product's categories for filtering and counting: its category ids, or its primary
// category alone when it lists none.
QStringList productCategoriesOf(const Product& product);

// The category name shown for a product: its primary category's, else "Unassigned".
QString productCategoryName(const Product& product, const QList<Category>& categories);

// Stock per product, summed over every warehouse and location, and the warehouses a product
// has a stock level at (whatever its quantity).
class ProductStockSummary {
public:
    struct Level {
        QString productId;
        QString warehouseId;
        double quantity = 0;
    };

    ProductStockSummary() = default;
    explicit ProductStockSummary(const QList<Level>& levels);

    double totalOf(const QString& productId) const { return m_totals.value(productId, 0.0); }
    bool hasLevelAt(const QString& productId, const QString& warehouseId) const;

private:
    QHash<QString, double> m_totals;
    QHash<QString, QSet<QString>> m_warehouses;
};

// The lower-case name and SKU of every product of one list, which the search compares with:
// made once per catalog state, so a keystroke lowers only the query.
class ProductSearchKeys {
public:
    ProductSearchKeys() = default;
    explicit ProductSearchKeys(const QList<Product>& products);

    // True when made from this very list. A changed product gives the catalog another list;
    // the copy held here keeps the old list's storage from being reused for it.
    bool isFor(const QList<Product>& products) const {
        return products.constData() == m_products.constData() &&
               products.size() == m_products.size();
    }
    const QString& nameAt(qsizetype i) const { return m_names.at(i); }
    const QString& skuAt(qsizetype i) const { return m_skus.at(i); }
    // Each product's place in name order (equal names share one), so that a name sort
    // compares numbers; worked out on the first name sort of this list and then kept.
    const std::vector<int>& nameRanks() const;

private:
    QList<Product> m_products;
    QStringList m_names;
    QStringList m_skus;
    mutable std::shared_ptr<const std::vector<int>> m_nameRanks;
};

// What the products page shows, from the catalog and stock states and the page's own view
// state: the products that pass the search and every filter, sorted. The search matches the
// name and SKU ignoring case and the barcode exactly; the query is used as typed.
QList<Product> filterAndSortProducts(const QList<Product>& products,
                                     const ProductStockSummary& stock, const QString& query,
                                     const ProductCatalogFilters& filters, ProductSortMode sort);

// The same choice as positions in products, without copying a product; keys must be those of
// products.
QList<qsizetype>
filterAndSortProductPositions(const QList<Product>& products, const ProductSearchKeys& keys,
                              const ProductStockSummary& stock, const QString& query,
                              const ProductCatalogFilters& filters, ProductSortMode sort);

} // namespace kiv
