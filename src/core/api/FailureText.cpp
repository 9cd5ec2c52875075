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

std::optional<QString> serviceRefusal(const TransportFailure& failure) {
    if (!failure.response() || failure.kind() != TransportFailure::Kind::ErrorStatus)
        return std::nullopt;
    const Json& body = failure.response()->body;
    const auto error = body.is_object() ? body.find("error") : body.end();
    if (error == body.end() || !error->is_object())
        return std::nullopt;
    const auto message = error->find("message");
    if (message == error->end() || !message->is_string())
        return std::nullopt;
    const QString text = QString::fromStdString(message->get<std::string>()).trimmed();
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

bool gotNoAnswer(const TransportFailure& failure) {
    return !failure.response().has_value();
}

bool outcomeUnknown(const TransportFailure& failure) {
    return gotNoAnswer(failure) && failure.mayHaveArrived();
}

bool isUnreadableAnswer(const TransportFailure& failure) {
    return failure.kind() == TransportFailure::Kind::UnreadableAnswer;
}

} // namespace kiv
