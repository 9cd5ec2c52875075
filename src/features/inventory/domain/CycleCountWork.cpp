/*
 * Reads the counts assigned in an offline snapshot and prepares what a captured observation
 * carries. Parsing keeps doubtful input visible through flags instead of failing, and canCount
 * then decides whether a count may go ahead. The version and payload functions change nothing;
 * they work from the parsed count and the queued commands passed in.
 */
#include "features/inventory/domain/CycleCountWork.h"

#include "core/api/PathSegment.h"
#include "core/utils/DecimalText.h"
#include "core/utils/JsonRead.h"
#include "features/warehouse/domain/WarehouseJson.h"

namespace kiv {

CycleCountWork CycleCountWork::fromJson(const Json& object) {
    CycleCountWork work;
    work.sessionId = jsonread::text(object, "sessionId");
    work.reference = jsonread::text(object, "reference");
    work.mode = jsonread::text(object, "mode", QStringLiteral("blind"));
    work.stockLocationId = warehousejson::idText(object, "stockLocationId");
    work.locationCode = jsonread::text(object, "locationCode");
    work.productVariantId = warehousejson::idText(object, "productVariantId");
    work.productSku = jsonread::text(object, "productSku");
    work.productName = jsonread::text(object, "productName");
    // A missing version counts as readable and keeps the default 1. The number 7 gives 7, while
    // the text "7" clears versionReadable; the 1 stored then is a filler that canCount keeps from
    // being used.
    if (const Json* version = jsonread::find(object, "resourceVersion")) {
        const std::optional<qint64> whole =
            version->is_number() ? wholeNumberOf(*version) : std::nullopt;
        work.versionReadable = whole.has_value();
        work.resourceVersion = whole.value_or(1);
    }
    work.expectedQuantity = jsonread::decimal(object, "expectedQuantity");
    // Optional, unlike the expected quantity, so that not yet counted stays distinct from a count
    // of 0.
    work.countedQuantity = warehousejson::optionalDecimal(object, "countedQuantity");
    return work;
}

bool CycleCountWork::canCount() const {
    return versionReadable && isPathSegmentId(sessionId);
}

// A missing snapshot or key means that nothing is assigned and gives an empty result with
// unreadable false. The flag is kept for a value of the wrong type, so a caller can tell the two
// apart.
CycleCountAssignments CycleCountAssignments::fromSnapshot(const std::optional<Json>& snapshot) {
    CycleCountAssignments out;
    if (!snapshot || !snapshot->is_object())
        return out;
    const Json* list = jsonread::find(*snapshot, "assignedCounts");
    if (!list)
        return out;
    if (!list->is_array()) {
        out.unreadable = true;
        return out;
    }
    for (const Json& item : *list) {
        if (item.is_object())
            out.items.push_back(CycleCountWork::fromJson(item));
    }
    return out;
}

// Counts on each waiting observation raising the session's version by one when it is replayed.
// With snapshot version 4 and two of them pending, the next capture carries 6; commands of other
// sessions or types do not count.
qint64 observationVersion(const CycleCountWork& work, const QList<OfflineCommand>& commands) {
    qint64 pending = 0;
    for (const OfflineCommand& command : commands) {
        if (command.isPending() && command.commandType == CycleCountWork::commandType &&
            command.resourceId == work.sessionId)
            ++pending;
    }
    return work.resourceVersion + pending;
}

// The session id and version are not part of the payload. The count is written as decimal text.
Json observationPayload(const CycleCountWork& work, double countedQuantity, const QString& note) {
    Json payload = Json::object();
    payload["stockLocationId"] = toStd(work.stockLocationId);
    payload["productVariantId"] = toStd(work.productVariantId);
    payload["countedQuantity"] = toStd(decimalText(countedQuantity));
    const QString trimmed = note.trimmed();
    if (!trimmed.isEmpty())
        payload["note"] = toStd(trimmed);
    return payload;
}

} // namespace kiv
