/*
 * Carries out the two exception writes, a customer return and a quarantine disposition, with an
 * offline draft as the fallback, and turns input and failures into values and texts. Each write
 * takes one timestamp, sends through the repository and, if no answer came, builds a draft, stamps
 * it with the key of the attempt and hands it to the continuity notifier. The timestamp ties the
 * two halves together: the draft's key matches the sent one only while both are made from the same
 * microseconds. Failures that did get an answer leave before any draft is built.
 */
#include "features/inventory/data/InventoryExceptionWrites.h"

#include "core/api/FailureText.h"
#include "core/api/TransportFailure.h"
#include "core/config/AppConfig.h"
#include "core/utils/DecimalText.h"
#include "core/utils/Json.h"
#include "features/inventory/data/InventoryExceptionRepository.h"

#include <cmath>

namespace kiv {

namespace {

// Captures the draft of a call that got no answer; a refused capture throws its StateError.
QCoro::Task<ExceptionWriteOutcome> captureDraft(state::ProviderContainer* container,
                                                OfflineCapture draft, bool mayHaveArrived) {
    QCoro::Task<OfflineCommand> capturing = continuityProvider.notifier(*container).capture(draft);
    co_await std::move(capturing);
    // The flag changes just the outcome reported to the user; the draft is captured in both cases.
    co_return mayHaveArrived ? ExceptionWriteOutcome::DraftQueuedUnconfirmed
                             : ExceptionWriteOutcome::DraftQueued;
}

} // namespace

// Returns a reference to one of the three arguments, so the chosen text must outlive the use of
// the result; a temporary would be gone after the full expression.
const QString& outcomeText(ExceptionWriteOutcome outcome, const QString& sent,
                           const QString& queued, const QString& queuedUnconfirmed) {
    switch (outcome) {
    case ExceptionWriteOutcome::Sent:
        return sent;
    case ExceptionWriteOutcome::DraftQueued:
        return queued;
    case ExceptionWriteOutcome::DraftQueuedUnconfirmed:
        break;
    }
    return queuedUnconfirmed;
}

// Order and duplicates are kept: "A1, ,B2,A1" gives A1, B2 and A1, and an empty text gives an
// empty list.
QStringList splitSerialIds(const QString& text) {
    QStringList serials;
    for (const QString& piece : text.split(QLatin1Char(','))) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty())
            serials.append(trimmed);
    }
    return serials;
}

double quantityFromText(const QString& text) {
    const std::optional<double> value = parseDecimal(text);
    // A value can be parsed and still be infinite or not a number, hence the second test. The sign
    // and size of a finite value are not checked here.
    if (!value || !std::isfinite(*value))
        throw QuantityTextError();
    return *value;
}

std::optional<QString> dispositionReasonOf(const QString& action, const QString& typed) {
    const QString reason = typed.trimmed();
    if (action == QLatin1String("restock") || reason.isEmpty())
        return std::nullopt;
    return reason;
}

// The dispatch id goes into resourceId and not into the payload. The quantity stays the typed
// text, and the payload keys are camel case, unlike those of the body sent online.
OfflineCapture customerReturnDraft(const CustomerReturn& draft) {
    Json serials = Json::array();
    for (const QString& serial : draft.serialIds)
        serials.push_back(toStd(serial));
    Json payload = Json::object();
    payload["dispatchItemId"] = toStd(draft.dispatchItemId);
    payload["warehouseId"] = toStd(draft.warehouseId);
    payload["quarantineLocationId"] = toStd(draft.quarantineLocationId);
    payload["quantity"] = toStd(draft.quantityText);
    payload["reason"] = toStd(draft.reason);
    payload["serialIds"] = serials;
    OfflineCapture capture;
    capture.commandType = QStringLiteral("exception_draft");
    capture.resourceType = QStringLiteral("customer_return");
    capture.resourceId = draft.dispatchId;
    capture.lastKnownVersion = draft.itemVersion;
    capture.payload = payload;
    return capture;
}

OfflineCapture dispositionDraft(const QuarantineDisposition& draft) {
    Json payload = Json::object();
    payload["action"] = toStd(draft.action);
    // Absent values leave their keys out, so a replay can tell "not given" from an empty text.
    if (draft.stockLocationId)
        payload["stockLocationId"] = toStd(*draft.stockLocationId);
    if (draft.reason)
        payload["reason"] = toStd(*draft.reason);
    OfflineCapture capture;
    capture.commandType = QStringLiteral("exception_draft");
    capture.resourceType = QStringLiteral("quarantine_disposition");
    capture.resourceId = draft.itemId;
    // QuarantineDisposition carries no version, so this one is fixed, where a return passes on its
    // item's version.
    capture.lastKnownVersion = 1;
    capture.payload = payload;
    return capture;
}

QCoro::Task<ExceptionWriteOutcome> receiveCustomerReturn(state::ProviderContainer& container,
                                                         CustomerReturn draft) {
    // Read before anything is sent: an unreadable quantity sends nothing.
    const double quantity = quantityFromText(draft.quantityText);
    const std::shared_ptr<InventoryExceptionRepository> exceptions =
        container.read(inventoryExceptionRepositoryProvider);
    // The container outlives the pages; the capture below may run after the page has gone.
    state::ProviderContainer* owner = &container;
    // Taken once and used twice, for the sending and for the draft's key below. A second call to
    // epochMicros there would give another key, and the replay could then repeat a return that had
    // arrived.
    const qint64 micros = epochMicros();
    bool mayHaveArrived = false;
    try {
        co_await exceptions->receiveReturn(draft.dispatchId, draft.dispatchItemId,
                                           draft.quarantineLocationId, draft.reason,
                                           draft.serialIds, quantity, draft.warehouseId, micros);
        co_return ExceptionWriteOutcome::Sent;
    } catch (const TransportFailure& failure) {
        // An answered call, refused or otherwise, goes to the caller unchanged; exceptions of
        // other types pass this handler by and are not captured either.
        if (!gotNoAnswer(failure))
            throw;
        // A coroutine cannot wait inside a catch handler, so just this flag is kept and the
        // capture follows after the block.
        mayHaveArrived = outcomeUnknown(failure);
    }
    // Named before it is awaited: GCC 12 destroys an aggregate made in a co_await twice.
    OfflineCapture capture = customerReturnDraft(draft);
    capture.sentWithKey = InventoryExceptionRepository::returnKey(micros);
    QCoro::Task<ExceptionWriteOutcome> queued = captureDraft(owner, capture, mayHaveArrived);
    co_return co_await std::move(queued);
}

// Follows the same steps as receiveCustomerReturn, without a quantity to read first. The draft
// stands for the approval request that was not confirmed, not for a finished disposition.
QCoro::Task<ExceptionWriteOutcome> submitDisposition(state::ProviderContainer& container,
                                                     QuarantineDisposition draft) {
    const std::shared_ptr<InventoryExceptionRepository> exceptions =
        container.read(inventoryExceptionRepositoryProvider);
    state::ProviderContainer* owner = &container;
    const qint64 micros = epochMicros();
    bool mayHaveArrived = false;
    try {
        co_await exceptions->dispose(draft.action, draft.itemId, draft.reason,
                                     draft.stockLocationId, micros);
        co_return ExceptionWriteOutcome::Sent;
    } catch (const TransportFailure& failure) {
        if (!gotNoAnswer(failure))
            throw;
        mayHaveArrived = outcomeUnknown(failure);
    }
    OfflineCapture capture = dispositionDraft(draft);
    // The item id and the microseconds must both be those given to dispose above, since the key is
    // made of the two.
    capture.sentWithKey = InventoryExceptionRepository::dispositionKey(draft.itemId, micros);
    QCoro::Task<ExceptionWriteOutcome> queued = captureDraft(owner, capture, mayHaveArrived);
    co_return co_await std::move(queued);
}

// Rethrows the stored exception to sort it by type. The specific handlers stand before the one for
// std::exception, which would otherwise take any type derived from it.
QString exceptionFailureText(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const TransportFailure& transport) {
        if (const std::optional<QString> message = serviceMessage(transport))
            return *message;
        // A message that is present but empty counts as none, so the user does not get a blank
        // line.
        if (transport.message() && !transport.message()->isEmpty())
            return *transport.message();
        return QStringLiteral("Request failed");
    } catch (const StateError& error) {
        // The prefix is added here, while failureText in the approval center removes it; the two
        // views show the same StateError differently.
        return QStringLiteral("Bad state: ") + error.message();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

// Only an unreadable answer gets a text of its own. Everything else is swallowed by the empty
// handler or falls out of the first one, and is then read a second time from failure, which still
// holds the exception.
QString exceptionWriteFailureText(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const TransportFailure& transport) {
        if (isUnreadableAnswer(transport))
            return unreadableWriteAnswerMessage;
    } catch (...) {
    }
    return exceptionFailureText(failure);
}

} // namespace kiv
