#pragma once

#include "core/state/ProviderContainer.h"
#include "features/inventory/domain/CycleCountWork.h"

#include <QString>

#include <QCoroTask>

namespace kiv {

enum class CountRecording { recorded, queued };

// Counts one assigned item of the offline snapshot: posts the observation to the service and,
// only when no answer comes at all, captures it for replay. A refusal, an unreadable answer and
// a refused capture fail with a StateError carrying the text to show; nothing is kept then.
class CycleCountRecorder {
public:
    static inline const QString rejectedMessage = QStringLiteral("Count rejected.");

    explicit CycleCountRecorder(state::ProviderContainer& container)
        : m_container(&container) {}

    QCoro::Task<CountRecording> record(CycleCountWork work, double countedQuantity, QString note);

private:
    state::ProviderContainer* m_container; // outlives every page that records
};

} // namespace kiv
