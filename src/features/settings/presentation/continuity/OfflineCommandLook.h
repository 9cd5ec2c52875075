#pragma once

#include "core/offline/ContinuityState.h"

#include <QColor>
#include <QString>

namespace kiv {

// The colour of a command's state: green once applied or captured, red when rejected or in
// conflict, orange for pending and any other word the service sends.
QColor offlineStateColor(const QString& state);

// The command type with blanks for "_" ("cycle count observation").
QString offlineCommandTitle(const QString& commandType);

// Resource type and local capture time, then "Command " and the id on a second line.
QString offlineCommandDetail(const OfflineCommand& command);

// The chips' figures.
struct OfflineCommandCounts {
    int total = 0;
    int pending = 0;
    int attention = 0; // in conflict or rejected
    bool operator==(const OfflineCommandCounts&) const = default;
};
OfflineCommandCounts offlineCommandCounts(const ContinuityState& state);

} // namespace kiv
