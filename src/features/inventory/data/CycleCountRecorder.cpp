/*
 * Records one counted quantity, online first and offline as the fallback. The count is posted
 * through the stocktake repository, and a transport failure then decides the way on: an answered
 * call ends in a StateError, an unanswered one goes on to the capture below the catch block. The
 * capture is built from the same work and quantity as the post, and its version is derived from
 * the commands already held by the continuity state.
 */
#include "features/inventory/data/CycleCountRecorder.h"

#include "core/api/FailureText.h"
#include "core/config/AppConfig.h"
#include "core/offline/ContinuityNotifier.h"
#include "features/inventory/data/StocktakeRepository.h"

namespace kiv {

QCoro::Task<CountRecording> CycleCountRecorder::record(CycleCountWork work, double countedQuantity,
                                                       QString note) {
    // Copied before the first wait, so nothing after it reads a member of the recorder.
    state::ProviderContainer* container = m_container;
    if (!work.canCount())
        throw StateError(QStringLiteral("Invalid record id."));
    StocktakeLine line;
    line.stockLocationId = work.stockLocationId;
    line.productVariantId = work.productVariantId;
    const QString trimmed = note.trimmed();
    const std::optional<QString> sentNote =
        trimmed.isEmpty() ? std::nullopt : std::optional(trimmed);
    const std::shared_ptr<StocktakeRepository> stocktakes =
        container->read(stocktakeRepositoryProvider);
    try {
        QCoro::Task<> posting =
            stocktakes->observe(work.sessionId, line, countedQuantity, sentNote);
        co_await std::move(posting);
        co_return CountRecording::recorded;
    } catch (const TransportFailure& failure) {
        // Both throws leave the function, so just a failure without any answer reaches the
        // capture.
        if (isUnreadableAnswer(failure))
            throw StateError(unreadableWriteAnswerMessage);
        if (!gotNoAnswer(failure))
            throw StateError(serviceMessageOr(failure, rejectedMessage));
    }

    // Counted when the capture starts, so two captures in a row carry consecutive versions.
    ContinuityNotifier& continuity = continuityProvider.notifier(*container);
    OfflineCapture capture;
    capture.commandType = CycleCountWork::commandType;
    capture.resourceType = CycleCountWork::resourceType;
    capture.resourceId = work.sessionId;
    capture.lastKnownVersion =
        observationVersion(work, container->read(continuityProvider).commands);
    capture.payload = observationPayload(work, countedQuantity, note);
    QCoro::Task<OfflineCommand> capturing = continuity.capture(std::move(capture));
    co_await std::move(capturing);
    co_return CountRecording::queued;
}

} // namespace kiv
