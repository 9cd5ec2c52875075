#pragma once

#include "features/catalog/domain/Product.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kiv {

class ProductIdentifierIndex;

// Keeps product identifiers unique across the catalog: the SKU, the barcode or QR value and
// the variation SKUs. Comparisons are made on trimmed, lower-cased texts; messages quote the
// identifier trimmed, in the case it was typed. Deleted products still hold their
// identifiers.
class ProductIdentifierRules {
public:
    // The messages that keep product from being stored against catalog (which may hold the
    // product's own stored row); empty when it may be stored.
    static QStringList validate(const Product& product, const QList<Product>& catalog);
    // The same against the index of the catalog.
    static QStringList validate(const Product& product, const ProductIdentifierIndex& catalog);
    // True when sku is used by one of products, or by one of their variations. A blank SKU is
    // never taken.
    static bool isSkuTaken(const QString& sku, const QList<Product>& products);
    // The product SKU trimmed, "-", and the suffix trimmed: TSHIRT and RED-L give TSHIRT-RED-L.
    static QString variationSku(const QString& productSku, const QString& suffix);
};

} // namespace kiv
