/*
 * Turns one JSON object from the approval service into a record, field by field. Optional parts
 * stay unset when they are not found, and the proposal keeps its default empty object.
 */
#include "features/governance/domain/ApprovalRequestRecord.h"

#include "core/utils/JsonRead.h"
#include "core/utils/StrictJson.h"

namespace kiv {

ApprovalRequestRecord ApprovalRequestRecord::fromJson(const Json& object) {
    ApprovalRequestRecord record;
    record.id = jsonread::text(object, "id", QStringLiteral("null"));
    record.operation = jsonread::text(object, "operation");
    record.resourceType = jsonread::text(object, "resource_type");
    if (const Json* resourceId = jsonread::find(object, "resource_id"))
        record.resourceId = textForm(*resourceId);
    if (const Json* proposal = jsonread::find(object, "proposal")) {
        // Refused here because execute would later post this value as the request's body.
        if (!proposal->is_object())
            throw strictjson::ReadError(
                QStringLiteral("The approval request's proposal is not an object."));
        record.proposal = *proposal;
    }
    record.reason = jsonread::text(object, "reason");
    record.status = jsonread::text(object, "status");
    if (const Json* expiresAt = jsonread::find(object, "expires_at")) {
        const PreciseTime parsed = parseIsoPreciseTime(textForm(*expiresAt));
        // An expiry that cannot be parsed leaves expiresAt unset, the same as a missing one.
        if (parsed.time.isValid())
            record.expiresAt = parsed;
    }
    return record;
}

} // namespace kiv
