/*
 * Checks a product's SKU, barcode and variation SKUs against the index and gathers a message for
 * each clash. validate goes on after a failure, so one call can report several problems, in the
 * order SKU, barcode, variations. The product's own id is passed to the index as the exception,
 * which lets a stored product be checked against a catalog that contains it. isSkuTaken instead
 * scans a plain list and exempts nobody.
 */
#include "features/catalog/domain/ProductIdentifierRules.h"

#include "features/catalog/domain/ProductIdentifierIndex.h"

#include <QSet>

namespace kiv {

namespace {

QString key(const QString& identifier) {
    return identifier.trimmed().toLower();
}

} // namespace

QString ProductIdentifierRules::variationSku(const QString& productSku, const QString& suffix) {
    return productSku.trimmed() + QLatin1Char('-') + suffix.trimmed();
}

// Builds a whole index on each call; to check many products, build one index and use the other
// overload.
QStringList ProductIdentifierRules::validate(const Product& product,
                                             const QList<Product>& catalog) {
    return validate(product, ProductIdentifierIndex(catalog));
}

QStringList ProductIdentifierRules::validate(const Product& product,
                                             const ProductIdentifierIndex& catalog) {
    QStringList messages;
    const QString sku = product.sku.trimmed();
    if (sku.isEmpty())
        messages.append(QStringLiteral("SKU is required."));
    else if (catalog.isSkuTakenByOther(sku.toLower(), product.id))
        messages.append(QStringLiteral("SKU \"%1\" is already in use.").arg(sku));

    const QString code = product.barcode.trimmed();
    if (!code.isEmpty() && catalog.isCodeTakenByOther(code.toLower(), product.id))
        messages.append(QStringLiteral("Barcode or QR value \"%1\" is already in use.").arg(code));

    // Catches repeats inside the product, which the index can't report because it skips this
    // product's id. With TSHIRT, the suffixes RED and red both form "tshirt-red", so the second is
    // reported.
    QSet<QString> ownSkus{sku.toLower()};
    for (const ProductVariation& variation : product.variations) {
        if (variation.skuSuffix.trimmed().isEmpty()) {
            messages.append(QStringLiteral("Each variation needs a SKU suffix."));
            continue;
        }
        const QString formed = variationSku(product.sku, variation.skuSuffix);
        const QString formedKey = formed.toLower();
        if (ownSkus.contains(formedKey)) {
            messages.append(QStringLiteral("Variation SKU \"%1\" is repeated.").arg(formed));
            // The first occurrence was already checked against the catalog, so a repeat gets this
            // one message only.
            continue;
        }
        ownSkus.insert(formedKey);
        if (catalog.isSkuTakenByOther(formedKey, product.id))
            messages.append(QStringLiteral("Variation SKU \"%1\" is already in use.").arg(formed));
    }
    return messages;
}

bool ProductIdentifierRules::isSkuTaken(const QString& sku, const QList<Product>& products) {
    // The wanted key is compared with whole formed SKUs, so "tshirt-red" matches TSHIRT with the
    // suffix RED.
    const QString wanted = key(sku);
    if (wanted.isEmpty())
        return false;
    for (const Product& product : products) {
        if (key(product.sku) == wanted)
            return true;
        for (const ProductVariation& variation : product.variations) {
            if (variationSku(product.sku, variation.skuSuffix).toLower() == wanted)
                return true;
        }
    }
    return false;
}

} // namespace kiv
