/*
 * Reads one dispatch line from JSON and makes copies with a changed picked flag.
 * DispatchTask::fromJson() calls the reader for each object in its "items" array.
 */
#include "features/warehouse/domain/DispatchItem.h"

#include "core/utils/JsonRead.h"
#include "features/warehouse/domain/WarehouseJson.h"

namespace kiv {

using namespace jsonread;
using namespace warehousejson;

// Product and stock location ids become the text "null" when absent, whereas the line's own id is
// read as plain text. A missing version counts as 1.
DispatchItem DispatchItem::fromJson(const Json& object) {
    return DispatchItem{
        .id = text(object, "id"),
        .productId = idText(object, "product_variant_id"),
        .productName = text(object, "product_name"),
        .productSku = text(object, "product_sku"),
        .quantity = decimal(object, "quantity"),
        .stockLocationId = idText(object, "stock_location_id"),
        .isPicked = isTrue(object, "is_picked"),
        .resourceVersion = wholeNumber(object, "resource_version", 1),
    };
}

DispatchItem DispatchItem::copyWith(const Changes& changes) const {
    DispatchItem copy = *this;
    if (changes.isPicked)
        copy.isPicked = *changes.isPicked;
    return copy;
}

} // namespace kiv
