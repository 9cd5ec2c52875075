/*
 * Reads a dispatch with its lines, maps the service's status to the display word and works out the
 * progress share. progress() compares against the same display words that displayStatus() returns,
 * so the two must change together.
 */
#include "features/warehouse/domain/DispatchTask.h"

#include "core/utils/JsonRead.h"
#include "core/utils/StrictJson.h"
#include "features/warehouse/domain/WarehouseJson.h"

#include <algorithm>

namespace kiv {

using namespace jsonread;
using namespace warehousejson;

// Matching is case-sensitive: "packed" becomes "Packed", but "PACKED" passes through unchanged and
// progress() then treats it like a dispatch still being picked.
QString DispatchTask::displayStatus(const std::optional<QString>& serviceStatus) {
    if (!serviceStatus)
        return picking;
    if (*serviceStatus == QLatin1String("picking"))
        return picking;
    if (*serviceStatus == QLatin1String("packed"))
        return packed;
    if (*serviceStatus == QLatin1String("dispatched"))
        return dispatched;
    if (*serviceStatus == QLatin1String("cancelled"))
        return cancelled;
    return *serviceStatus;
}

DispatchTask DispatchTask::fromJson(const Json& object) {
    QList<DispatchItem> items;
    if (const Json* list = find(object, "items")) {
        if (!list->is_array())
            throw strictjson::ReadError(QStringLiteral("Expected an array at \"items\"."));
        // Entries that are not objects are skipped, while an exception from the item reader ends
        // the whole read.
        for (const Json& item : *list) {
            if (item.is_object())
                items.append(DispatchItem::fromJson(item));
        }
    }
    // Absent and null both give no pointer, which displayStatus() turns into "Picking"; a value
    // that is not a string is matched by its text form.
    const Json* status = find(object, "status");
    return DispatchTask{
        .id = idText(object, "id"),
        .dispatchNumber = text(object, "dispatch_number"),
        .salesOrderRef = text(object, "sales_order_ref"),
        .customer = text(object, "customer"),
        .items = std::move(items),
        .status = displayStatus(status ? std::optional(textForm(*status)) : std::nullopt),
        .createdAt = dateTime(object, "created_at", QDateTime::currentDateTime()),
    };
}

DispatchTask DispatchTask::copyWith(const Changes& changes) const {
    DispatchTask copy = *this;
    if (changes.items)
        copy.items = *changes.items;
    return copy;
}

double DispatchTask::progress() const {
    if (status == packed)
        return 0.66;
    if (status == dispatched)
        return 1.0;
    // Also keeps the division below from running with zero lines.
    if (items.isEmpty())
        return 0.33;
    const auto picked = std::count_if(items.cbegin(), items.cend(),
                                      [](const DispatchItem& item) { return item.isPicked; });
    // One picked line of four gives 0.25 * 0.33 = 0.0825. The casts matter, as integer division
    // would give 0 until every line is picked. Cancelled and unknown statuses also end up here.
    return double(picked) / double(items.size()) * 0.33;
}

} // namespace kiv
