#pragma once

#include "features/catalog/domain/Product.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace kiv {

// The products whose name or SKU contains the query (any case) or whose barcode contains it
// exactly as typed, untrimmed; with categoryId "all" every category, else only products whose
// primary category it is. The order is kept.
QList<Product> filterCatalogOverview(const QList<Product>& products, const QString& query,
                                     const QString& categoryId);

// (price - cost) / price x 100, or 0 without a price above zero.
double grossMarginPercent(double price, double cost);

// The typed fields of the quick-add dialog.
struct QuickAddFields {
    QString name = {};
    QString sku = {};
    QString barcode = {};
    QString categoryId = {};
    QString description = {};
    double price = 0;
    double cost = 0;
    QString lowThreshold = {};
    QString criticalThreshold = {};
};

// The product the quick add hands to the catalog, made at epoch milliseconds ms.
Product quickAddProduct(const QuickAddFields& fields, qint64 ms, const QDateTime& now);

} // namespace kiv
