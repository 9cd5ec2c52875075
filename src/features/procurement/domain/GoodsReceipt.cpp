/*
 * Reads one goods receipt from JSON and throws instead of returning a half-filled one when a
 * required field cannot be read.
 */
#include "features/procurement/domain/GoodsReceipt.h"

#include "core/utils/StrictJson.h"

namespace kiv {

GoodsReceipt GoodsReceipt::fromJson(const Json& object) {
    using namespace strictjson;
    requireObject(object, "goods receipt");
    // Members in braces are read in the order written, so with several bad fields the first one
    // from the top is the one that throws.
    GoodsReceipt receipt{
        .id = requireText(object, "id"),
        .receiptNumber = requireText(object, "receiptNumber"),
        .purchaseOrderId = requireText(object, "purchaseOrderId"),
        .warehouseId = requireText(object, "warehouseId"),
        .status = requireText(object, "status"),
        .supplierDeliveryNote = optionalText(object, "supplierDeliveryNote"),
        .receivedAt = requireDateTime(object, "receivedAt"),
    };
    // Checked so that a malformed receipt fails its list, though neither is kept.
    requireText(object, "receivedBy");
    optionalText(object, "notes");
    return receipt;
}

} // namespace kiv
