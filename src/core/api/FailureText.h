#pragma once

#include "core/api/TransportFailure.h"

#include <QString>

#include <optional>

namespace kiv {

// The text form of the failed answer's body (a plain-text body as it is, a JSON body as
// textForm gives it); none when there was no answer or its body was empty.
std::optional<QString> answerBodyText(const TransportFailure& failure);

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
