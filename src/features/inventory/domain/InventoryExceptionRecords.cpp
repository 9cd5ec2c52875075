#include "features/inventory/domain/InventoryExceptionRecords.h"

#include "core/utils/JsonRead.h"
#include "core/utils/StrictJson.h"

namespace kiv {

QuarantineItem QuarantineItem::fromJson(const Json& object) {
    QuarantineItem item;
    item.id = jsonread::text(object, "id", QStringLiteral("null"));
    item.productVariantId = jsonread::text(object, "product_variant_id", QStringLiteral("null"));
    item.remainingQuantity = jsonread::decimal(object, "remaining_quantity");
    item.reason = jsonread::text(object, "reason");
    return item;
}

ReplenishmentResult ReplenishmentResult::fromJson(const Json& object) {
    if (!object.is_object())
        throw strictjson::ReadError(QStringLiteral("The replenishment answer is not an object."));
    return {jsonread::text(object, "id", QStringLiteral("null")),
            jsonread::text(object, "linked_work_id", QStringLiteral("null"))};
}

} // namespace kiv
