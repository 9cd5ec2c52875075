#pragma once

#include "core/offline/ContinuityNotifier.h"
#include "core/state/ProviderContainer.h"

#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <exception>
#include <optional>
#include <stdexcept>

namespace kiv {

// A customer return as its dialog collects it; the quantity stays the text the user typed.
struct CustomerReturn {
    QString dispatchId = {};
    QString dispatchItemId = {};
    qint64 itemVersion = 1;
    QString warehouseId = {};
    QString quarantineLocationId = {};
    QString quantityText = {};
    QString reason = {}; // trimmed
    QStringList serialIds = {};
};

// A disposition of one quarantine item, to be filed for approval.
struct QuarantineDisposition {
    QString action = {}; // "restock", "return_to_supplier" or "write_off"
    QString itemId = {};
    std::optional<QString> reason = {};
    std::optional<QString> stockLocationId = {};
};

enum class ExceptionWriteOutcome {
    Sent,        // the service took it
    DraftQueued, // the service gave no answer; an "exception_draft" waits for replay
    // No answer although the write may have arrived: the draft carries the write's key, so
    // the replay does nothing the write already did.
    DraftQueuedUnconfirmed,
};

// The one of the three texts that tells this outcome.
const QString& outcomeText(ExceptionWriteOutcome outcome, const QString& sent,
                           const QString& queued, const QString& queuedUnconfirmed);

inline const QString quantityNotANumberMessage = QStringLiteral("Enter the quantity as a number.");

// A quantity text that does not read as a number; its message is shown as it is.
class QuantityTextError : public std::invalid_argument {
public:
    QuantityTextError()
        : std::invalid_argument(quantityNotANumberMessage.toStdString()) {}
};

// The serial text split at commas, each piece trimmed, empty pieces dropped.
QStringList splitSerialIds(const QString& text);
// The typed quantity as a number (blanks around it allowed); throws QuantityTextError otherwise.
double quantityFromText(const QString& text);
// The reason a disposition sends: the trimmed text, none when empty and always none to restock.
std::optional<QString> dispositionReasonOf(const QString& action, const QString& typed);

// The offline commands for a return and a disposition that got no answer.
OfflineCapture customerReturnDraft(const CustomerReturn& draft);
OfflineCapture dispositionDraft(const QuarantineDisposition& draft);

// Sends the return, or captures it offline when the service does not answer at all. A refusal,
// an unreadable quantity or a refused capture (its StateError) is thrown to the caller; nothing
// is captured for an answered call.
QCoro::Task<ExceptionWriteOutcome> receiveCustomerReturn(state::ProviderContainer& container,
                                                         CustomerReturn draft);
// Files the disposition for approval, or captures it offline as the return above.
QCoro::Task<ExceptionWriteOutcome> submitDisposition(state::ProviderContainer& container,
                                                     QuarantineDisposition draft);

// What the exception work shows for a failure: a refused request's body as text, else the
// client's own message, else "Request failed"; a rule failure as "Bad state: " and its message;
// any other as its text.
QString exceptionFailureText(const std::exception_ptr& failure);
// The same for a write, where an answer that could not be read may mean the change was made.
QString exceptionWriteFailureText(const std::exception_ptr& failure);

} // namespace kiv
