/*
 * Reads one order line from JSON. PurchaseOrder::fromJson applies it to its items; only the id may
 * be absent, while receivedQuantity must be sent even when it is 0.
 */
#include "features/procurement/domain/PurchaseOrderItem.h"

#include "core/utils/StrictJson.h"

namespace kiv {

PurchaseOrderItem PurchaseOrderItem::fromJson(const Json& object) {
    using namespace strictjson;
    requireObject(object, "item");
    return PurchaseOrderItem{
        .id = optionalText(object, "id"),
        .productId = requireText(object, "productId"),
        .quantity = requireDecimal(object, "quantity"),
        .unitCost = requireDecimal(object, "unitCost"),
        .receivedQuantity = requireDecimal(object, "receivedQuantity"),
    };
}

} // namespace kiv
