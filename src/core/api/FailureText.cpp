/*
 * Turns a failed call into text to show or a yes-or-no answer about what happened. The text
 * functions search the answer's parsed body step by step; a missing answer, another shape or a
 * null ends the search with none. The yes-or-no functions go by the failure's kind, whether it
 * holds an answer and whether the request may have arrived.
 */
#include "core/api/FailureText.h"

namespace kiv {

namespace {

// The value under key in its text form, when object is a map holding a non-null value there.
std::optional<QString> textAt(const Json& object, const char* key) {
    if (!object.is_object())
        return std::nullopt;
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    return textForm(*it);
}

// The "error" object of the failed answer, when its body is a map holding one.
const Json* errorObject(const TransportFailure& failure) {
    // The pointer leads into the failure's own response, so it is valid only while that failure
    // lives. It may point to any JSON type; textAt turns away what is not a map.
    if (!failure.response() || !failure.response()->body.is_object())
        return nullptr;
    const Json& body = failure.response()->body;
    const auto error = body.find("error");
    return error == body.end() ? nullptr : &*error;
}

} // namespace

std::optional<QString> serviceErrorCode(const TransportFailure& failure) {
    const Json* error = errorObject(failure);
    return error ? textAt(*error, "code") : std::nullopt;
}

std::optional<QString> serviceMessage(const TransportFailure& failure) {
    if (!failure.response())
        return std::nullopt;
    const Json& body = failure.response()->body;
    if (body.is_object()) {
        if (const Json* error = errorObject(failure)) {
            if (std::optional<QString> message = textAt(*error, "message"))
                return message;
        }
        // An error object without a message falls through to here:
        // {"error":{"code":"x"},"message":"Closed"} gives "Closed".
        return textAt(body, "message");
    }
    if (body.is_string()) {
        const QString trimmed = toQString(body.get<std::string>()).trimmed();
        // Blank text counts as no message, so serviceMessageOr uses the caller's sentence.
        if (!trimmed.isEmpty())
            return trimmed;
    }
    return std::nullopt;
}

QString serviceMessageOr(const TransportFailure& failure, const QString& sentence) {
    return serviceMessage(failure).value_or(sentence);
}

std::optional<QString> serviceRefusal(const TransportFailure& failure) {
    // Stricter than serviceMessage: an UnreadableAnswer carries a response too, so the kind is
    // tested as well.
    if (!failure.response() || failure.kind() != TransportFailure::Kind::ErrorStatus)
        return std::nullopt;
    const Json& body = failure.response()->body;
    // A body that is no map takes the end iterator, so the next test rejects it together with a
    // missing "error".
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
    // False for a failure that went through beforeSending(), as that write was certainly not made.
    return gotNoAnswer(failure) && failure.mayHaveArrived();
}

bool isUnreadableAnswer(const TransportFailure& failure) {
    return failure.kind() == TransportFailure::Kind::UnreadableAnswer;
}

} // namespace kiv
