/*
 * Turns a command and the continuity state into what the page shows: a colour, a title, a detail
 * text and the chips' counts. These are plain functions without state, which the list model calls
 * again at each data request.
 */
#include "features/settings/presentation/continuity/OfflineCommandLook.h"

#include "core/utils/TimeText.h"
#include "features/settings/presentation/continuity/ContinuityTexts.h"

namespace kiv {

QColor offlineStateColor(const QString& state) {
    if (state == QLatin1String("applied") || state == QLatin1String("captured"))
        return QColor(0x4C, 0xAF, 0x50);
    if (state == QLatin1String("rejected") || state == QLatin1String("conflict"))
        return QColor(0xF4, 0x43, 0x36);
    return QColor(0xFF, 0x98, 0x00);
}

QString offlineCommandTitle(const QString& commandType) {
    QString title = commandType;
    return title.replace(QLatin1Char('_'), QLatin1Char(' '));
}

QString offlineCommandDetail(const OfflineCommand& command) {
    // The three values go in through one arg call, so a "%1" inside a resource type or id is not
    // taken for a marker.
    return offline_activity::detail.arg(
        command.resourceType, timeText(command.occurredAt, command.occurredAtMicroseconds),
        command.commandId);
}

OfflineCommandCounts offlineCommandCounts(const ContinuityState& state) {
    return {int(state.commands.size()), state.pending(), state.conflicts()};
}

} // namespace kiv
