#pragma once

#include "core/api/TransportFailure.h"

#include <QString>

#include <optional>

namespace kiv {

// The text form of the failed answer's body (a plain-text body as it is, a JSON body as
// textForm gives it); none when there was no answer or its body was empty.
std::optional<QString> answerBodyText(const TransportFailure& failure);

// The service gave no answer at all (connection failure, time-out, cancellation), as opposed
// to refusing with an error status.
bool gotNoAnswer(const TransportFailure& failure);

} // namespace kiv
