#pragma once

#include "core/api/TransportFailure.h"

#include <QString>

#include <optional>

namespace kiv {

// The service's sentence in the failed answer, in ApiException::fromHttpError's order: "message"
// of its "error" object, else a plain-text body (trimmed), else a top-level "message"; none
// when the answer holds none of them, so a printed structure never reaches the user.
std::optional<QString> serviceMessage(const TransportFailure& failure);

// "code" of the failed answer's "error" object in its text form, when there is one.
std::optional<QString> serviceErrorCode(const TransportFailure& failure);

// The service's sentence, else the operation's own.
QString serviceMessageOr(const TransportFailure& failure, const QString& sentence);

// The service's own sentence of a refusal: "message" of the answer's "error" object, when the
// answer has one.
std::optional<QString> serviceRefusal(const TransportFailure& failure);

// The service gave no answer at all (connection failure, time-out, cancellation), as opposed
// to refusing with an error status or answering with a body that could not be read.
bool gotNoAnswer(const TransportFailure& failure);

// No answer came although the request may have reached the service (a time-out or a
// connection lost after sending): a write may have been made, the client cannot tell.
bool outcomeUnknown(const TransportFailure& failure);

// The service accepted the request but its answer could not be read: a write may have been
// made, so nothing is kept to be sent again.
bool isUnreadableAnswer(const TransportFailure& failure);

// What a write whose answer could not be read tells the user.
inline const QString unreadableWriteAnswerMessage =
    QStringLiteral("The service answered, but its answer could not be read. The change may have "
                   "been made: reload before trying again.");

} // namespace kiv
