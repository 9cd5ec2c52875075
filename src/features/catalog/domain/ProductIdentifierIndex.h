#pragma once

#include "features/catalog/domain/Product.h"

#include <QList>
#include <QMultiHash>
#include <QString>

namespace kiv {

// The identifiers of a product list by their trimmed, lower-case keys: the SKUs (a product's
// own and its variations') and the barcodes, each with the id of the product holding it. Kept
// beside a list and changed with it row by row, so checking one product costs the same however
// long the list is.
class ProductIdentifierIndex {
public:
    ProductIdentifierIndex() = default;
    explicit ProductIdentifierIndex(const QList<Product>& products);

    void add(const Product& product);
    // Takes out what add(product) put in; a product never added changes nothing.
    void remove(const Product& product);

    // True when a product whose id is not exceptId holds the SKU key (lower-cased and trimmed,
    // as a variation SKU is formed).
    bool isSkuTakenByOther(const QString& key, const QString& exceptId) const;
    bool isCodeTakenByOther(const QString& key, const QString& exceptId) const;

private:
    template <class Visit> static void forEachKey(const Product& product, Visit visit);

    QMultiHash<QString, QString> m_skus;  // key, product id
    QMultiHash<QString, QString> m_codes; // key, product id
};

} // namespace kiv
