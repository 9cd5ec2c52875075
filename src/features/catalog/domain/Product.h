#pragma once

#include "core/utils/Json.h"
#include "features/catalog/domain/ProductAttributes.h"
#include "features/catalog/domain/ProductMediaAttachment.h"
#include "features/catalog/domain/ProductVariation.h"
#include "features/catalog/domain/ProductWarehouseDefault.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kiv {

// One catalog product, an immutable value. Its status lives only in attributes, under
// "Status": "Active", "Draft", "Archived" or "Deleted" (none counts as "Active").
struct Product {
    // The creation time of a product the service sent without one: 1 January 2026, 00:00
    // local time.
    static QDateTime defaultCreatedAt();

    QString id = {}; // the service's id, or a temporary one until the service's row arrives
    QString name = {};
    QString sku = {};
    QString barcode = {}; // barcode or QR value
    QString shortDescription = {};
    QString description = {}; // internal notes
    QString primaryCategoryId = {};
    QStringList categoryIds = {};
    QString brandName = {};
    QString model = {};
    QString unitId = {};
    QString unitName = {};
    double price = 0;
    double cost = 0;
    double taxRate = 0; // percent
    bool taxInclusive = false;
    double lowThreshold = 0;
    double criticalThreshold = 0;
    QString skuMode = QStringLiteral("manual"); // "manual" or "auto"
    QString codeType = QStringLiteral("barcode");
    QString supplierName = {};
    QString supplierId = {};
    QString supplierSku = {};
    QString manufacturerPartNumber = {};
    QString hsCode = {};
    QString inventoryMode = QStringLiteral("stocked");
    bool allowBackorders = false;
    bool serialTracking = false;
    bool lotTracking = false;
    bool publishToSalesChannels = true;
    QStringList imageNames = {}; // the older list of image file names
    QList<ProductMediaAttachment> mediaAttachments = {};
    QList<ProductVariation> variations = {};
    QList<ProductWarehouseDefault> warehouseDefaults = {};
    ProductAttributes attributes = {};
    QDateTime createdAt = defaultCreatedAt();

    // Reads one service object. Forgiving, except that a "category_ids", "image_names",
    // "variants" or "warehouse_defaults" value that is present but not a list throws
    // strictjson::ReadError.
    static Product fromJson(const Json& object);

    // The body of a create or update. References that are not UUID-shaped (temporary client
    // ids) go as null or are left out of "category_ids".
    Json toApiJson(const std::optional<QString>& companyId,
                   const std::optional<QString>& currencyCode = std::nullopt) const;

    // What a copy replaces; every other field is carried over.
    struct Changes {
        std::optional<QString> id = {};
        std::optional<QString> name = {};
        std::optional<QString> sku = {};
        std::optional<QString> barcode = {};
        std::optional<QStringList> imageNames = {};
        std::optional<QList<ProductMediaAttachment>> mediaAttachments = {};
        std::optional<ProductAttributes> attributes = {};
        std::optional<QDateTime> createdAt = {};
    };
    Product copyWith(const Changes& changes) const;

    bool operator==(const Product&) const = default;
};

} // namespace kiv
