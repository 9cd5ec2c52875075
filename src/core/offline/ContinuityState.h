#pragma once

#include "core/offline/ContinuityStatus.h"
#include "core/offline/OfflineCommand.h"

#include <QDateTime>
#include <QList>

#include <optional>

namespace kiv {

// The continuity notifier's state, replaced whole on every change.
struct ContinuityState {
    ContinuityStatus status = ContinuityStatus::online;
    QList<OfflineCommand> commands = {}; // in capture order, replayed ones included
    std::optional<QDateTime> lastSyncAt = {};

    struct Changes {
        std::optional<ContinuityStatus> status = {};
        std::optional<QList<OfflineCommand>> commands = {};
        std::optional<QDateTime> lastSyncAt = {};
    };
    ContinuityState copyWith(const Changes& changes) const;

    // Commands whose state is "pending".
    int pending() const;
    // Commands whose state is "conflict" or "rejected".
    int conflicts() const;

    bool operator==(const ContinuityState&) const = default;
};

} // namespace kiv
