#include "core/api/ApiException.h"

namespace kiv {

namespace {

// The value under key in its text form, when object is a map holding a non-null value there.
std::optional<QString> errorTextAt(const Json& object, const char* key) {
    if (!object.is_object())
        return std::nullopt;
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    return textForm(*it);
}

} // namespace

ApiException ApiException::fromHttpError(const TransportFailure& failure,
                                         const QString& fallbackMessage) {
    static const Json nothing;
    const Json& body = failure.response() ? failure.response()->body : nothing;
    const Json err = body.is_object() && body.contains("error") ? body.at("error") : Json();

    const std::optional<QString> errCode = errorTextAt(err, "code");
    const std::optional<QString> errMessage = errorTextAt(err, "message");

    std::optional<QString> bodyMessage;
    if (body.is_string()) {
        const QString trimmed = toQString(body.get<std::string>()).trimmed();
        if (!trimmed.isEmpty())
            bodyMessage = trimmed;
    } else {
        bodyMessage = errorTextAt(body, "message");
    }

    QString message;
    if (errMessage)
        message = *errMessage;
    else if (bodyMessage)
        message = *bodyMessage;
    else if (failure.message())
        message = *failure.message();
    else if (failure.kind() == TransportFailure::Kind::ConnectionFailure)
        message = QStringLiteral("Cannot connect to Core QEL.");
    else
        message = fallbackMessage;

    return {errCode.value_or(QStringLiteral("NETWORK_ERROR")), message};
}

} // namespace kiv
