/*
 * Converts a product's defaults for one warehouse to and from JSON, using the same four keys in
 * both directions, so a renamed key must be changed in both methods.
 */
#include "features/catalog/domain/ProductWarehouseDefault.h"

#include "core/utils/JsonRead.h"

namespace kiv {

// Each field is read on its own by key; nothing here rejects a record whose warehouse id is empty.
ProductWarehouseDefault ProductWarehouseDefault::fromJson(const Json& object) {
    return ProductWarehouseDefault{
        .warehouseId = jsonread::text(object, "warehouse_id"),
        .openingQty = jsonread::decimal(object, "opening_qty"),
        .reorderPoint = jsonread::decimal(object, "reorder_point"),
        .binLocation = jsonread::text(object, "bin_location"),
    };
}

Json ProductWarehouseDefault::toJson() const {
    Json out = Json::object();
    out["warehouse_id"] = toStd(warehouseId);
    out["opening_qty"] = openingQty;
    out["reorder_point"] = reorderPoint;
    out["bin_location"] = toStd(binLocation);
    return out;
}

} // namespace kiv
