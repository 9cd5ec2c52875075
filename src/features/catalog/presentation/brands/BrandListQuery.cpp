/*
 * Works out what the brands table shows: which brands match a search and in what order, how many
 * products each has, and the initials on its tile. The functions keep no list state and leave
 * their input unchanged.
 */
#include "features/catalog/presentation/brands/BrandListQuery.h"
#include "features/catalog/presentation/CatalogPageParts.h"

#include <QRegularExpression>

#include <algorithm>

namespace kiv {

QList<Brand> filterAndSortBrands(const QList<Brand>& brands, const QString& query) {
    const QString q = query.trimmed().toLower();
    QList<Brand> kept;
    for (const Brand& brand : brands) {
        if (q.isEmpty() || brand.name.toLower().contains(q) || brand.origin.toLower().contains(q) ||
            brand.vendor.toLower().contains(q) || brand.description.toLower().contains(q))
            kept.append(brand);
    }
    // Stable, so brands that compare equal keep their incoming order.
    std::stable_sort(kept.begin(), kept.end(), [](const Brand& a, const Brand& b) {
        return activeFirstByName(a.isActive, a.name, b.isActive, b.name);
    });
    return kept;
}

qint64 brandProductCount(const Brand& brand, const QList<Product>& products) {
    const QString name = brand.name.toLower();
    qint64 local = 0;
    for (const Product& product : products) {
        const QString text =
            (product.brandName.isEmpty() ? product.attributes.value(QStringLiteral("Brand"))
                                         : product.brandName)
                .trimmed()
                .toLower();
        // Products without brand text are left out, so they cannot match a brand with an empty
        // name.
        if (!text.isEmpty() && text == name)
            ++local;
    }
    // With 5 from the service and 3 loaded matches the result is 5.
    return std::max(brand.productCount, local);
}

QString brandInitials(const QString& name) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = name.split(blanks, Qt::SkipEmptyParts);
    if (words.isEmpty())
        return QStringLiteral("?");
    QString initials;
    // "acme power tools" gives "AP", "bosch" gives "B".
    for (int i = 0; i < std::min<qsizetype>(2, words.size()); ++i)
        initials += words.at(i).left(1).toUpper();
    return initials;
}

} // namespace kiv
