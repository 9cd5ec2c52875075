/*
 * Turns the service's quarantine items and replenishment answers into plain value records, reading
 * each field by its snake_case key. Only the replenishment reader checks the shape itself and
 * throws when the answer is not an object.
 */
#include "features/inventory/domain/InventoryExceptionRecords.h"

#include "core/utils/JsonRead.h"
#include "core/utils/StrictJson.h"
#include "features/warehouse/domain/WarehouseJson.h"

namespace kiv {

QuarantineItem QuarantineItem::fromJson(const Json& object) {
    QuarantineItem item;
    item.id = warehousejson::idText(object, "id");
    item.productVariantId = warehousejson::idText(object, "product_variant_id");
    item.remainingQuantity = jsonread::decimal(object, "remaining_quantity");
    item.reason = jsonread::text(object, "reason");
    return item;
}

ReplenishmentResult ReplenishmentResult::fromJson(const Json& object) {
    if (!object.is_object())
        throw strictjson::ReadError(QStringLiteral("The replenishment answer is not an object."));
    // Filled by position in the struct's order; both members are texts, so swapping them would
    // still compile.
    return {warehousejson::idText(object, "id"), warehousejson::idText(object, "linked_work_id")};
}

} // namespace kiv
