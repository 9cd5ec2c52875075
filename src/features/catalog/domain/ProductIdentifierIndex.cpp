/*
 * Answers whether another product holds an identifier by hash lookup, without walking the catalog.
 * add and remove both derive their keys through forEachKey, so a product removed with the same
 * fields it was added with leaves nothing behind. To change a row, remove the old value before
 * adding the new one; removing the edited value would leave the old keys in place.
 */
#include "features/catalog/domain/ProductIdentifierIndex.h"

#include "features/catalog/domain/ProductIdentifierRules.h"

namespace kiv {

namespace {

bool takenByOther(const QMultiHash<QString, QString>& index, const QString& key,
                  const QString& exceptId) {
    // Equal keys lie next to each other in a QMultiHash, so the walk ends at the first different
    // key.
    for (auto it = index.constFind(key); it != index.cend() && it.key() == key; ++it) {
        if (it.value() != exceptId)
            return true;
    }
    return false;
}

// Erases a single pair: a product whose variations repeat a suffix holds the key several times,
// and each visit by remove takes one out.
void removeOne(QMultiHash<QString, QString>& index, const QString& key, const QString& id) {
    if (const auto it = index.constFind(key, id); it != index.cend())
        index.erase(it);
}

} // namespace

ProductIdentifierIndex::ProductIdentifierIndex(const QList<Product>& products) {
    m_skus.reserve(products.size());
    m_codes.reserve(products.size());
    for (const Product& product : products)
        add(product);
}

template <class Visit>
void ProductIdentifierIndex::forEachKey(const Product& product, Visit visit) {
    // A blank SKU or barcode gets no key, so products without one don't clash. Variations are
    // always visited: a blank suffix under TSHIRT is held as "tshirt-".
    if (const QString sku = product.sku.trimmed().toLower(); !sku.isEmpty())
        visit(true, sku);
    for (const ProductVariation& variation : product.variations)
        visit(true,
              ProductIdentifierRules::variationSku(product.sku, variation.skuSuffix).toLower());
    if (const QString code = product.barcode.trimmed().toLower(); !code.isEmpty())
        visit(false, code);
}

void ProductIdentifierIndex::add(const Product& product) {
    forEachKey(product, [&](bool isSku, const QString& key) {
        (isSku ? m_skus : m_codes).insert(key, product.id);
    });
}

void ProductIdentifierIndex::remove(const Product& product) {
    forEachKey(product, [&](bool isSku, const QString& key) {
        removeOne(isSku ? m_skus : m_codes, key, product.id);
    });
}

bool ProductIdentifierIndex::isSkuTakenByOther(const QString& key, const QString& exceptId) const {
    return takenByOther(m_skus, key, exceptId);
}

bool ProductIdentifierIndex::isCodeTakenByOther(const QString& key, const QString& exceptId) const {
    return takenByOther(m_codes, key, exceptId);
}

} // namespace kiv
