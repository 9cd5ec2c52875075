#pragma once

#include "core/utils/IsoTime.h"
#include "core/utils/Json.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace kiv {

// One approval request as the approval service reports it.
struct ApprovalRequestRecord {
    QString id;
    QString operation;
    QString resourceType;
    std::optional<QString> resourceId;
    Json proposal = Json::object(); // posted unchanged when the request is executed
    QString reason;
    QString status;
    std::optional<PreciseTime> expiresAt; // to the microsecond the service wrote

    // Forgiving, except that a "proposal" that is present and not an object fails the reading.
    static ApprovalRequestRecord fromJson(const Json& object);

    bool operator==(const ApprovalRequestRecord&) const = default;
};

} // namespace kiv
