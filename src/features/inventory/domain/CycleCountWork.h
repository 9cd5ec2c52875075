#pragma once

#include "core/offline/OfflineCommand.h"
#include "core/utils/Json.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace kiv {

// One count the offline snapshot assigns to this device ("assignedCounts"), camelCase keys.
struct CycleCountWork {
    static inline const QString commandType = QStringLiteral("cycle_count_observation");
    static inline const QString resourceType = QStringLiteral("stocktake_session");

    QString sessionId; // the stocktake's id; empty when the snapshot has none
    QString reference;
    QString mode = QStringLiteral("blind");
    QString stockLocationId;
    QString locationCode;
    QString productVariantId;
    QString productSku;
    QString productName;
    qint64 resourceVersion = 1;
    // False when "resourceVersion" is present but no number: a capture would carry a guess.
    bool versionReadable = true;
    double expectedQuantity = 0;
    std::optional<double> countedQuantity;

    static CycleCountWork fromJson(const Json& object);

    // A count can be sent and captured only for a session id that fits a path segment and a
    // version that was read.
    bool canCount() const;
    bool isBlind() const { return mode == QLatin1String("blind"); }

    bool operator==(const CycleCountWork&) const = default;
};

// The assigned counts of a snapshot, in order; items that are not objects are skipped.
struct CycleCountAssignments {
    std::vector<CycleCountWork> items;
    // "assignedCounts" is present but not a list.
    bool unreadable = false;

    static CycleCountAssignments fromSnapshot(const std::optional<Json>& snapshot);
};

// The last known version a new capture of work carries: the snapshot's version plus the
// observations of the same session still waiting for replay.
qint64 observationVersion(const CycleCountWork& work, const QList<OfflineCommand>& commands);

// The captured command's payload: "note" only when the trimmed note is not empty.
Json observationPayload(const CycleCountWork& work, double countedQuantity, const QString& note);

} // namespace kiv
