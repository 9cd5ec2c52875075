/*
 * Stateless helpers over products: a filter by text and category, a margin figure, and the step
 * that turns typed fields into a product. The time comes in as arguments and no clock is read
 * here, so equal arguments give equal results.
 */
#include "features/catalog/presentation/overview/CatalogOverviewQuery.h"

namespace kiv {

QList<Product> filterCatalogOverview(const QList<Product>& products, const QString& query,
                                     const QString& categoryId) {
    // Every text contains the empty string, so an empty query leaves the decision to the category
    // alone.
    const QString lower = query.toLower();
    const bool allCategories = categoryId == QLatin1String("all");
    QList<Product> kept;
    for (const Product& product : products) {
        const bool text = product.name.toLower().contains(lower) ||
                          product.sku.toLower().contains(lower) ||
                          product.barcode.contains(query, Qt::CaseSensitive);
        if (text && (allCategories || product.primaryCategoryId == categoryId))
            kept.append(product);
    }
    return kept;
}

// Price 20 with cost 15 gives 25; price 10 with cost 12 gives -20, as a loss is not clamped.
double grossMarginPercent(double price, double cost) {
    return price > 0 ? (price - cost) / price * 100 : 0;
}

Product quickAddProduct(const QuickAddFields& fields, qint64 ms, const QDateTime& now) {
    // Empty or unreadable text takes the fallback, while a typed 0 stays 0.
    auto number = [](const QString& text, double fallback) {
        bool ok = false;
        const double value = text.toDouble(&ok);
        return ok ? value : fallback;
    };
    Product product;
    product.id = QStringLiteral("prod-") + QString::number(ms);
    product.name = fields.name;
    product.sku = fields.sku;
    product.description = fields.description;
    // With ms 1700000000000 and no typed barcode, the id is prod-1700000000000 and the barcode
    // 1700000000000.
    product.barcode = fields.barcode.isEmpty() ? QString::number(ms) : fields.barcode;
    product.primaryCategoryId = fields.categoryId;
    product.price = fields.price;
    product.cost = fields.cost;
    product.lowThreshold = number(fields.lowThreshold, 10);
    product.criticalThreshold = number(fields.criticalThreshold, 3);
    product.attributes.insert(QStringLiteral("Status"), QStringLiteral("Active"));
    product.attributes.insert(QStringLiteral("Created"), QStringLiteral("Manual"));
    product.createdAt = now;
    return product;
}

} // namespace kiv
