/*
 * Converts products between the service's JSON and the Product value, and makes changed copies.
 * Reading goes through small helpers for lists, records, images and attributes, and the service's
 * status and deletion details end up as entries in the attributes. Writing takes the status word
 * back out of the "Status" attribute, so that entry has to survive edits made in between.
 * References that do not look like UUIDs are kept when read but held back when written.
 */
#include "features/catalog/domain/Product.h"

#include "core/utils/DecimalText.h"
#include "core/utils/Ids.h"
#include "core/utils/JsonRead.h"
#include "core/utils/StrictJson.h"

namespace kiv {

namespace {

// The value under key when it is present and not null; throws when it is not a list.
const Json* listAt(const Json& object, const char* key) {
    // A missing or null list is no error and reads as empty in the callers; a value of another
    // type throws, which makes the whole product fail to read.
    const Json* value = jsonread::find(object, key);
    if (value && !value->is_array())
        throw strictjson::ReadError(
            QStringLiteral("A product's \"%1\" is not a list.").arg(QString::fromLatin1(key)));
    return value;
}

// Entries that are not strings are kept in their text form instead of being dropped.
QStringList textsAt(const Json& object, const char* key) {
    QStringList out;
    if (const Json* list = listAt(object, key)) {
        for (const Json& item : *list)
            out.append(textForm(item));
    }
    return out;
}

// Entries that are not objects are skipped without an error, so the result can be shorter than the
// service's list. The order of the rest is kept.
template <class Record> QList<Record> recordsAt(const Json& object, const char* key) {
    QList<Record> out;
    if (const Json* list = listAt(object, key)) {
        for (const Json& item : *list) {
            if (item.is_object())
                out.append(Record::fromJson(item));
        }
    }
    return out;
}

// Images arrive under one of three keys, depending on the service version; anything but a
// list there gives none.
QList<ProductMediaAttachment> mediaOf(const Json& object) {
    QList<ProductMediaAttachment> out;
    // The order of the keys is their priority, and a key holding null is passed over like a
    // missing one.
    for (const char* key : {"media_attachments", "product_images", "images"}) {
        const Json* value = jsonread::find(object, key);
        if (!value)
            continue;
        if (value->is_array()) {
            for (const Json& item : *value) {
                if (item.is_object())
                    out.append(ProductMediaAttachment::fromJson(item));
            }
        }
        // The first key found decides, even when its list is empty: with an empty
        // "media_attachments" and a filled "images" the product has no images. Lists are never
        // merged, so one image sent under two keys is not doubled.
        break;
    }
    return out;
}

// Gathers the service's free attributes and then adds the entries derived from the row itself.
// Every value becomes text, so a number given by the service goes back as a string in toApiJson.
ProductAttributes attributesOf(const Json& object) {
    ProductAttributes attributes;
    if (const Json* given = jsonread::find(object, "attributes"); given && given->is_object()) {
        for (const auto& [key, value] : given->items())
            attributes.insert(toQString(key), textForm(value));
    }
    // Any status other than "archived" or "deleted", a missing one included, is shown as "Active".
    const QString status = jsonread::text(object, "status");
    attributes.insert(QStringLiteral("Status"),
                      status == QLatin1String("archived")  ? QStringLiteral("Archived")
                      : status == QLatin1String("deleted") ? QStringLiteral("Deleted")
                                                           : QStringLiteral("Active"));
    // Pairs the service's key with the attribute name it is shown under. An entry is added only
    // when the service gives a value, so a product that was never deleted has none of them.
    const std::pair<const char*, const char*> deletion[] = {
        {"deleted_at", "Deleted At"}, {"purge_after", "Purge After"}, {"deleted_by", "Deleted By"}};
    for (const auto& [key, name] : deletion) {
        if (const Json* value = jsonread::find(object, key))
            attributes.insert(QString::fromLatin1(name), textForm(*value));
    }
    return attributes;
}

// A reference that is not shaped like a UUID is sent as null, so a local or placeholder id does
// not reach the service as if it were a real one.
Json uuidOrNull(const QString& reference) {
    return isUuidShaped(reference) ? Json(toStd(reference)) : Json();
}

// Starts as an array because a default Json is null: an empty list has to go out as [] and not as
// null.
Json texts(const QStringList& list) {
    Json out = Json::array();
    for (const QString& item : list)
        out.push_back(toStd(item));
    return out;
}

} // namespace

// A fixed date rather than the current time, so reading the same row twice gives equal products.
// It is midnight in local time, so the instant differs between time zones.
QDateTime Product::defaultCreatedAt() {
    return QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::LocalTime);
}

Product Product::fromJson(const Json& object) {
    // Most texts fall back to empty; the SKU mode, code type and inventory mode name their own
    // fallback so that they always hold a usable word.
    const auto text = [&object](const char* key, const QString& fallback = QString()) {
        return jsonread::text(object, key, fallback);
    };
    const auto number = [&object](const char* key) { return jsonread::decimal(object, key); };
    const auto flag = [&object](const char* key) { return jsonread::isTrue(object, key); };
    // Without an id the service's row reads as "null", as any other missing text would.
    const QString id = object.is_object() && object.contains("id") ? textForm(object.at("id"))
                                                                   : QStringLiteral("null");
    // Publishing is on unless the service says false outright: absent, null or a value that is not
    // a boolean all read as true, the reverse of the other flags.
    const Json* publish = jsonread::find(object, "publish_to_sales_channels");

    // Designated initializers must follow the order in which Product declares its members, so a
    // new field has to be added at the matching place here.
    return Product{
        .id = id,
        .name = text("name"),
        .sku = text("sku"),
        .barcode = text("barcode"),
        .shortDescription = text("short_description"),
        .description = text("description"),
        .primaryCategoryId = text("primary_category_id"),
        .categoryIds = textsAt(object, "category_ids"),
        .brandName = text("brand_name"),
        .model = text("model"),
        .unitId = text("unit_id"),
        .unitName = text("unit_name"),
        .price = number("price"),
        .cost = number("cost"),
        .taxRate = number("tax_rate"),
        .taxInclusive = flag("tax_inclusive"),
        .lowThreshold = number("low_threshold"),
        .criticalThreshold = number("critical_threshold"),
        .skuMode = text("sku_mode", QStringLiteral("manual")),
        .codeType = text("code_type", QStringLiteral("barcode")),
        .supplierName = text("supplier_name"),
        .supplierId = text("supplier_id"),
        .supplierSku = text("supplier_sku"),
        .manufacturerPartNumber = text("manufacturer_part_number"),
        .hsCode = text("hs_code"),
        .inventoryMode = text("inventory_mode", QStringLiteral("stocked")),
        .allowBackorders = flag("allow_backorders"),
        .serialTracking = flag("serial_tracking"),
        .lotTracking = flag("lot_tracking"),
        .publishToSalesChannels = !(publish && publish->is_boolean() && !publish->get<bool>()),
        .imageNames = textsAt(object, "image_names"),
        .mediaAttachments = mediaOf(object),
        .variations = recordsAt<ProductVariation>(object, "variants"),
        .warehouseDefaults = recordsAt<ProductWarehouseDefault>(object, "warehouse_defaults"),
        .attributes = attributesOf(object),
        .createdAt = jsonread::dateTime(object, "created_at", defaultCreatedAt()),
    };
}

// The id and the creation time are left out of the body. Company and currency are written only
// when the caller passes them; without a value the key is absent, not null.
Json Product::toApiJson(const std::optional<QString>& companyId,
                        const std::optional<QString>& currencyCode) const {
    Json out = Json::object();
    if (companyId)
        out["company_id"] = toStd(*companyId);
    if (currencyCode)
        out["currency_code"] = toStd(*currencyCode);
    out["sku"] = toStd(sku);
    out["name"] = toStd(name);
    out["barcode"] = toStd(barcode);
    out["short_description"] = toStd(shortDescription);
    out["description"] = toStd(description);
    out["primary_category_id"] = uuidOrNull(primaryCategoryId);
    // Unlike the single references, a category id of the wrong shape is dropped instead of
    // becoming null: three ids with one malformed give a list of two.
    Json categories = Json::array();
    for (const QString& categoryId : categoryIds) {
        if (isUuidShaped(categoryId))
            categories.push_back(toStd(categoryId));
    }
    out["category_ids"] = std::move(categories);
    out["brand_name"] = toStd(brandName);
    out["model"] = toStd(model);
    out["unit_id"] = uuidOrNull(unitId);
    out["unit_name"] = toStd(unitName);
    // Amounts, rates and thresholds travel as decimal text, so they do not pass through a JSON
    // floating-point number on the way.
    out["price"] = toStd(decimalText(price));
    out["cost"] = toStd(decimalText(cost));
    out["tax_rate"] = toStd(decimalText(taxRate));
    out["tax_inclusive"] = taxInclusive;
    out["low_threshold"] = toStd(decimalText(lowThreshold));
    out["critical_threshold"] = toStd(decimalText(criticalThreshold));
    out["sku_mode"] = toStd(skuMode);
    out["code_type"] = toStd(codeType);
    out["supplier_name"] = toStd(supplierName);
    out["supplier_id"] = uuidOrNull(supplierId);
    out["supplier_sku"] = toStd(supplierSku);
    out["manufacturer_part_number"] = toStd(manufacturerPartNumber);
    out["hs_code"] = toStd(hsCode);
    out["inventory_mode"] = toStd(inventoryMode);
    out["allow_backorders"] = allowBackorders;
    out["serial_tracking"] = serialTracking;
    out["lot_tracking"] = lotTracking;
    out["publish_to_sales_channels"] = publishToSalesChannels;
    out["image_names"] = texts(imageNames);
    Json media = Json::array();
    for (const ProductMediaAttachment& attachment : mediaAttachments)
        media.push_back(attachment.toJson());
    out["media_attachments"] = std::move(media);
    Json defaults = Json::array();
    for (const ProductWarehouseDefault& entry : warehouseDefaults)
        defaults.push_back(entry.toJson());
    out["warehouse_defaults"] = std::move(defaults);
    // All attributes are sent, including the derived ones such as "Status" and "Deleted At".
    Json attributeObject = Json::object();
    for (const auto& [key, value] : attributes)
        attributeObject[toStd(key)] = toStd(value);
    out["attributes"] = std::move(attributeObject);
    // Only these two words map to a service status. With any other, such as "Deleted", the key is
    // left out, so this body never asks for a deletion.
    const QString status = attributes.value(QStringLiteral("Status"));
    if (status == QLatin1String("Active"))
        out["status"] = "active";
    else if (status == QLatin1String("Archived"))
        out["status"] = "archived";
    Json variants = Json::array();
    for (const ProductVariation& variation : variations)
        variants.push_back(variation.toApiJson());
    out["variants"] = std::move(variants);
    return out;
}

// Covers only the fields listed in Changes; the rest are carried over. Lists and attributes are
// replaced whole, not merged, so a caller changing one attribute must pass the full set, "Status"
// included, or toApiJson sends no status.
Product Product::copyWith(const Changes& changes) const {
    Product copy = *this;
    if (changes.id)
        copy.id = *changes.id;
    if (changes.name)
        copy.name = *changes.name;
    if (changes.sku)
        copy.sku = *changes.sku;
    if (changes.barcode)
        copy.barcode = *changes.barcode;
    if (changes.imageNames)
        copy.imageNames = *changes.imageNames;
    if (changes.mediaAttachments)
        copy.mediaAttachments = *changes.mediaAttachments;
    if (changes.attributes)
        copy.attributes = *changes.attributes;
    if (changes.createdAt)
        copy.createdAt = *changes.createdAt;
    return copy;
}

} // namespace kiv
