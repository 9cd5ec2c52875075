/*
 * Names a status, makes changed copies of the state and counts its commands. Both counts are taken
 * from the command list on each call, so they follow it with no counter to keep in step.
 */
#include "core/offline/ContinuityState.h"

#include <algorithm>

namespace kiv {

QString continuityStatusName(ContinuityStatus status) {
    switch (status) {
    case ContinuityStatus::online:
        return QStringLiteral("online");
    case ContinuityStatus::offline:
        return QStringLiteral("offline");
    case ContinuityStatus::stale:
        return QStringLiteral("stale");
    case ContinuityStatus::syncing:
        return QStringLiteral("syncing");
    case ContinuityStatus::conflict:
        return QStringLiteral("conflict");
    case ContinuityStatus::readOnly:
        // Shares the return after the switch, so a value outside the enumeration also gives
        // "readOnly" and every path returns a text.
        break;
    }
    return QStringLiteral("readOnly");
}

// An empty optional means "leave as it is", so a copy can replace lastSyncAt but can't set it back
// to none.
ContinuityState ContinuityState::copyWith(const Changes& changes) const {
    ContinuityState copy = *this;
    if (changes.status)
        copy.status = *changes.status;
    if (changes.commands)
        copy.commands = *changes.commands;
    if (changes.lastSyncAt)
        copy.lastSyncAt = *changes.lastSyncAt;
    return copy;
}

int ContinuityState::pending() const {
    return int(std::count_if(commands.cbegin(), commands.cend(),
                             [](const OfflineCommand& c) { return c.isPending(); }));
}

int ContinuityState::conflicts() const {
    return int(std::count_if(commands.cbegin(), commands.cend(), [](const OfflineCommand& c) {
        return c.state == QLatin1String("conflict") || c.state == QLatin1String("rejected");
    }));
}

} // namespace kiv
