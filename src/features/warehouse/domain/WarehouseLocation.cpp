/*
 * Converts a warehouse between the service's JSON and the WarehouseLocation value. The strictness
 * differs by field: dock counts can throw, coordinates become empty when unreadable, and the
 * transfer flag is true unless the service says false. Writing mirrors the reading field by field,
 * except that the id is left out.
 */
#include "features/warehouse/domain/WarehouseLocation.h"

#include "core/utils/DecimalText.h"
#include "core/utils/JsonRead.h"
#include "features/warehouse/domain/WarehouseJson.h"

namespace kiv {

using namespace jsonread;
using namespace warehousejson;

// The initialisers follow the declaration order of the struct, which the language requires. An
// absent "id" becomes the text "null", and an absent "transfer_enabled" gives true, matching the
// field's own default.
WarehouseLocation WarehouseLocation::fromJson(const Json& object) {
    return WarehouseLocation{
        .id = idText(object, "id"),
        .name = text(object, "name"),
        .code = text(object, "code"),
        .address = text(object, "address"),
        .warehouseType = text(object, "warehouse_type", QStringLiteral("Distribution Center")),
        .status = text(object, "status", QStringLiteral("active")),
        .contactName = text(object, "contact_name"),
        .email = text(object, "email"),
        .phone = text(object, "phone"),
        .managerName = text(object, "manager_name"),
        .timezone = text(object, "timezone", QStringLiteral("UTC")),
        .operatingHours = text(object, "operating_hours"),
        .receivingDockCount = wholeCount(object, "receiving_dock_count"),
        .dispatchDockCount = wholeCount(object, "dispatch_dock_count"),
        .capacityUnits = decimal(object, "capacity_units"),
        .notes = text(object, "notes"),
        .latitude = optionalDecimal(object, "latitude"),
        .longitude = optionalDecimal(object, "longitude"),
        .placeId = text(object, "place_id"),
        .transferEnabled = flagNotFalse(object, "transfer_enabled"),
    };
}

Json WarehouseLocation::toApiJson(const std::optional<QString>& storeId) const {
    Json body = Json::object();
    // Without a store id the key is left out altogether rather than sent as null, unlike the
    // coordinates below.
    if (storeId)
        body["store_id"] = toStd(*storeId);
    body["name"] = toStd(name);
    body["code"] = toStd(code);
    body["address"] = toStd(address);
    body["warehouse_type"] = toStd(warehouseType);
    body["status"] = toStd(status.toLower());
    body["contact_name"] = toStd(contactName);
    body["email"] = toStd(email);
    body["phone"] = toStd(phone);
    body["manager_name"] = toStd(managerName);
    body["timezone"] = toStd(timezone);
    body["operating_hours"] = toStd(operatingHours);
    body["receiving_dock_count"] = receivingDockCount;
    body["dispatch_dock_count"] = dispatchDockCount;
    // Capacity travels as decimal text, while the two dock counts above are JSON numbers.
    body["capacity_units"] = toStd(decimalText(capacityUnits));
    body["notes"] = toStd(notes);
    // Both keys are present even without a position, so the body carries null for a coordinate the
    // warehouse does not have.
    body["latitude"] = decimalOrNull(latitude);
    body["longitude"] = decimalOrNull(longitude);
    body["place_id"] = toStd(placeId);
    body["transfer_enabled"] = transferEnabled;
    return body;
}

} // namespace kiv
