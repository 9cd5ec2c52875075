/*
 * Supplies the wording of the offline activity page and the names its widgets are found by. A text
 * holding %1, %2 or %3 is a template to complete with QString::arg, as offlineCommandDetail does
 * with detail. Being inline, the constants are one object each however many sources include them.
 */
#pragma once

#include <QString>

// The texts and object names of the offline activity page, read by the page and its tests.
namespace kiv::offline_activity {

inline const QString title = QStringLiteral("Offline command activity");
inline const QString subtitle = QStringLiteral(
    "Inspect queued and replayed operational evidence for this user, store, and device.");
inline const QString replay = QStringLiteral("Replay %1 pending");
inline const QString total = QStringLiteral("%1 total");
inline const QString pending = QStringLiteral("%1 pending");
inline const QString attention = QStringLiteral("%1 require attention");
inline const QString empty = QStringLiteral("No offline commands recorded.");
// The line feed is part of the layout: the row delegate splits the filled text there and draws one
// line per part.
inline const QString detail = QStringLiteral("%1 · %2\nCommand %3");

inline const QString page = QStringLiteral("ContinuityScreen");
inline const QString replayButton = QStringLiteral("replayPendingButton");
inline const QString totalChip = QStringLiteral("offlineTotalChip");
inline const QString pendingChip = QStringLiteral("offlinePendingChip");
inline const QString attentionChip = QStringLiteral("offlineAttentionChip");
inline const QString list = QStringLiteral("offlineCommandList");
inline const QString emptyLabel = QStringLiteral("offlineCommandsEmpty");

} // namespace kiv::offline_activity
