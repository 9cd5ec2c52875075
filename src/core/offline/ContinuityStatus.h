#pragma once

#include <QString>

namespace kiv {

// What offline continuity tells the user, in its documented order.
enum class ContinuityStatus {
    online,
    offline,
    stale,
    syncing,
    conflict,
    readOnly,
};

// "online", "offline", "stale", "syncing", "conflict", "readOnly".
QString continuityStatusName(ContinuityStatus status);

} // namespace kiv
