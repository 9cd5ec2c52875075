/*
 * Reads a variation from a service object and writes it back for a request. The two directions
 * differ: the id is only read, and the price, cost and tax rate are sent as decimal text.
 */
#include "features/catalog/domain/ProductVariation.h"

#include "core/utils/DecimalText.h"
#include "core/utils/JsonRead.h"

namespace kiv {

ProductVariation ProductVariation::fromJson(const Json& object) {
    // Designated initialisers must keep the order in which the struct declares its fields, or the
    // code won't compile.
    return ProductVariation{
        .id = jsonread::text(object, "id"),
        .name = jsonread::text(object, "name"),
        .option = jsonread::text(object, "option"),
        .skuSuffix = jsonread::text(object, "sku_suffix"),
        .price = jsonread::decimal(object, "price"),
        .cost = jsonread::decimal(object, "cost"),
        .taxRate = jsonread::decimal(object, "tax_rate"),
    };
}

Json ProductVariation::toApiJson() const {
    Json out = Json::object();
    out["name"] = toStd(name);
    out["option"] = toStd(option);
    out["sku_suffix"] = toStd(skuSuffix);
    out["price"] = toStd(decimalText(price));
    out["cost"] = toStd(decimalText(cost));
    out["tax_rate"] = toStd(decimalText(taxRate));
    return out;
}

} // namespace kiv
