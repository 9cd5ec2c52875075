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

// What the search, the filters and the sorts read of every product of one list, worked out
// once per catalog state: the lower-case name and SKU, the status, the creation time as a
// number, and (on first use) the lower-case manufacturer text and the place in name order.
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
    // The catalog status the status filter compares: All for a word it does not offer.
    ProductCatalogStatusFilter statusAt(qsizetype i) const { return m_statuses[size_t(i)]; }
    // Milliseconds since the epoch, in the order QDateTime compares them (invalid first).
    qint64 createdAt(qsizetype i) const { return m_created[size_t(i)]; }
    // Brand name, "Brand" and "Manufacturer" attributes joined by blanks, lower case.
    const QStringList& manufacturerTexts() const;
    // Each product's place in name order (equal names share one), so that a name sort
    // compares numbers; worked out on the first name sort of this list and then kept.
    const std::vector<int>& nameRanks() const;

private:
    QList<Product> m_products;
    QStringList m_names;
    QStringList m_skus;
    std::vector<ProductCatalogStatusFilter> m_statuses;
    std::vector<qint64> m_created;
    mutable std::shared_ptr<const QStringList> m_manufacturers;
    mutable std::shared_ptr<const std::vector<int>> m_nameRanks;
};

// Every product's total stock by its place in products: summed once per catalog or stock
// state, so that a search, filter or sort reads a number instead of looking up an id.
std::vector<double> productStockTotals(const QList<Product>& products,
                                       const ProductStockSummary& stock);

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

// As above with the totals of productStockTotals(products, stock).
QList<qsizetype>
filterAndSortProductPositions(const QList<Product>& products, const ProductSearchKeys& keys,
                              const std::vector<double>& totals, const ProductStockSummary& stock,
                              const QString& query, const ProductCatalogFilters& filters,
                              ProductSortMode sort);

// What the products page's query reads of one catalog state and one stock state: the keys of
// the catalog's products, the stock summary and each product's total by its place.
struct ProductListIndex {
    std::shared_ptr<const ProductSearchKeys> keys;
    ProductStockSummary stock;
    std::vector<double> totals;

    ProductListIndex(const QList<Product>& products, std::shared_ptr<const ProductSearchKeys> keys,
                     ProductStockSummary stock);
    bool isFor(const QList<Product>& products) const { return keys->isFor(products); }
};

// The products page's view state as one value: the search as typed, the filters, the sort and
// the index of the states they apply to (compared by identity: a new state is a new index).
struct ProductListQuery {
    QString text;
    ProductCatalogFilters filters;
    ProductSortMode sort = ProductSortMode::RecentlyAdded;
    std::shared_ptr<const ProductListIndex> index;

    bool operator==(const ProductListQuery&) const = default;
    // The positions in products that pass, sorted; index must be for products.
    QList<qsizetype> apply(const QList<Product>& products) const;
};

} // namespace kiv
