/*
 * Turns the products page's filter choices into label text and derives new filter values and a
 * count from an existing one. Each function works on its inputs alone, so copyWith() leaves the
 * original as it was.
 */
#include "features/catalog/presentation/products/ProductCatalogFilters.h"

namespace kiv {

QString productStockFilterLabel(ProductStockFilter filter) {
    switch (filter) {
    case ProductStockFilter::All:
        return QStringLiteral("All");
    case ProductStockFilter::InStock:
        return QStringLiteral("In Stock");
    case ProductStockFilter::LowStock:
        return QStringLiteral("Low Stock");
    case ProductStockFilter::OutOfStock:
        return QStringLiteral("Out of Stock");
    }
    // Reached only by a value outside the enumerators. With no default case, a compiler can warn
    // when a new enumerator lacks a label.
    return {};
}

QString productCatalogStatusFilterLabel(ProductCatalogStatusFilter filter) {
    switch (filter) {
    case ProductCatalogStatusFilter::All:
        return QStringLiteral("All Statuses");
    case ProductCatalogStatusFilter::Active:
        return QStringLiteral("Active");
    case ProductCatalogStatusFilter::Draft:
        return QStringLiteral("Draft");
    case ProductCatalogStatusFilter::Archived:
        return QStringLiteral("Archived");
    case ProductCatalogStatusFilter::Deleted:
        return QStringLiteral("Trash");
    }
    return {};
}

ProductCatalogFilters ProductCatalogFilters::copyWith(const Changes& changes) const {
    ProductCatalogFilters next = *this;
    if (changes.catalogStatus)
        next.catalogStatus = *changes.catalogStatus;
    if (changes.categoryIds)
        next.categoryIds = *changes.categoryIds;
    if (changes.manufacturer)
        next.manufacturer = *changes.manufacturer;
    if (changes.stockStatus)
        next.stockStatus = *changes.stockStatus;
    // An absent value here means "keep the warehouse", so removing one needs the separate flag,
    // applied last. The category set and manufacturer text need no flag: passing an empty value
    // clears them.
    if (changes.warehouseId)
        next.warehouseId = changes.warehouseId;
    if (changes.clearWarehouse)
        next.warehouseId.reset();
    return next;
}

int ProductCatalogFilters::activeCount() const {
    // Two categories with Low Stock and nothing else set give 2 + 1 = 3.
    int count = int(categoryIds.size());
    if (warehouseId)
        ++count;
    if (stockStatus != ProductStockFilter::All)
        ++count;
    if (catalogStatus != ProductCatalogStatusFilter::All)
        ++count;
    if (!manufacturer.isEmpty())
        ++count;
    return count;
}

} // namespace kiv
