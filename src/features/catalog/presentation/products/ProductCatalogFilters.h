#pragma once

#include <QPair>
#include <QSet>
#include <QString>

#include <optional>

namespace kiv {

// A warehouse the filter drawer offers: its id and the name shown.
using WarehouseChoice = QPair<QString, QString>;

// The stock classes the products page narrows by, judged on a product's total stock.
enum class ProductStockFilter { All, InStock, LowStock, OutOfStock };

// The catalog statuses the products page narrows by; Deleted is offered as "Trash".
enum class ProductCatalogStatusFilter { All, Active, Draft, Archived, Deleted };

inline constexpr ProductStockFilter allProductStockFilters[] = {
    ProductStockFilter::All, ProductStockFilter::InStock, ProductStockFilter::LowStock,
    ProductStockFilter::OutOfStock};
inline constexpr ProductCatalogStatusFilter allProductCatalogStatusFilters[] = {
    ProductCatalogStatusFilter::All, ProductCatalogStatusFilter::Active,
    ProductCatalogStatusFilter::Draft, ProductCatalogStatusFilter::Archived,
    ProductCatalogStatusFilter::Deleted};

QString productStockFilterLabel(ProductStockFilter filter);
QString productCatalogStatusFilterLabel(ProductCatalogStatusFilter filter);

// The filters of the products page, an immutable value: applied on the page and edited as a
// draft in the filter drawer.
struct ProductCatalogFilters {
    QSet<QString> categoryIds = {};          // empty: every category
    std::optional<QString> warehouseId = {}; // none: every warehouse
    ProductStockFilter stockStatus = ProductStockFilter::All;
    ProductCatalogStatusFilter catalogStatus = ProductCatalogStatusFilter::All;
    QString manufacturer = {}; // as typed; matched trimmed

    struct Changes {
        std::optional<ProductCatalogStatusFilter> catalogStatus = {};
        std::optional<QSet<QString>> categoryIds = {};
        bool clearWarehouse = false; // wins over warehouseId
        std::optional<QString> manufacturer = {};
        std::optional<ProductStockFilter> stockStatus = {};
        std::optional<QString> warehouseId = {};
    };
    ProductCatalogFilters copyWith(const Changes& changes) const;

    // The count on the filter button: each category, then one each for a warehouse, a stock
    // class, a catalog status and a manufacturer text (blanks count).
    int activeCount() const;

    bool operator==(const ProductCatalogFilters&) const = default;
};

} // namespace kiv
