#include "core/api/FailureText.h"

namespace kiv {

std::optional<QString> answerBodyText(const TransportFailure& failure) {
    if (!failure.response())
        return std::nullopt;
    const Json& body = failure.response()->body;
    if (body.is_null())
        return std::nullopt;
    const QString text = textForm(body);
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return text;
}

bool gotNoAnswer(const TransportFailure& failure) {
    return !failure.response().has_value();
}

bool isUnreadableAnswer(const TransportFailure& failure) {
    return failure.kind() == TransportFailure::Kind::UnreadableAnswer;
}

} // namespace kiv
