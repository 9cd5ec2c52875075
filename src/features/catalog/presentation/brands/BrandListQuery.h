#pragma once

#include "features/catalog/domain/Brand.h"
#include "features/catalog/domain/Product.h"

#include <QList>
#include <QString>

namespace kiv {

// The brands whose name, origin, vendor or description contains the trimmed query (any
// case), active ones first, each group by name; a blank query keeps every brand.
QList<Brand> filterAndSortBrands(const QList<Brand>& brands, const QString& query);

// The brands page's view state: its search.
struct BrandListQuery {
    QString search;
    bool operator==(const BrandListQuery&) const = default;
    QList<Brand> apply(const QList<Brand>& brands) const {
        return filterAndSortBrands(brands, search);
    }
};

// The larger of the service's count and the loaded products that name the brand: a product's
// brand text (its brand name, or when that is empty its "Brand" attribute), trimmed, equal to
// the brand's name without regard to case.
qint64 brandProductCount(const Brand& brand, const QList<Product>& products);

// The upper-cased first characters of the name's first two words, "?" without a word.
QString brandInitials(const QString& name);

} // namespace kiv
