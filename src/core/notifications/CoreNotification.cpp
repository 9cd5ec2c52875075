/*
 * Reads one inbox entry from JSON and words it for display. fromJson throws at the first key that
 * breaks the rules, so a caller gets a complete entry or none. title and message are worked out on
 * each call from the kept parameters, with a fallback when the text is absent.
 */
#include "core/notifications/CoreNotification.h"

#include "core/utils/StrictJson.h"

#include <QStringList>

namespace kiv {

namespace {

// A missing key and a value that is not text both give nullopt, so callers need one fallback for
// both.
std::optional<QString> textParameter(const Json& parameters, const char* key) {
    const auto it = parameters.find(key);
    if (it == parameters.end() || !it->is_string())
        return std::nullopt;
    return toQString(it->get<std::string>());
}

} // namespace

CoreNotification CoreNotification::fromJson(const Json& object) {
    strictjson::requireObject(object, "notification");
    CoreNotification n;
    n.id = strictjson::requireText(object, "id");
    n.code = strictjson::requireText(object, "code");
    n.priority = strictjson::requireText(object, "priority");
    // An absent or null "parameters" leaves the default empty object, so later lookups need no
    // null check.
    if (const auto it = object.find("parameters"); it != object.end() && !it->is_null()) {
        if (!it->is_object())
            throw strictjson::ReadError(QStringLiteral("Expected an object at \"parameters\"."));
        n.parameters = *it;
    }
    strictjson::optionalText(object, "resolved_locale"); // checked, not kept
    n.createdAt = strictjson::requireDateTime(object, "created_at");
    n.readAt = strictjson::optionalDateTime(object, "read_at");
    n.dismissedAt = strictjson::optionalDateTime(object, "dismissed_at");
    return n;
}

QString CoreNotification::title() const {
    if (auto title = textParameter(parameters, "title"))
        return *title;
    QStringList words = code.split(QLatin1Char('.'));
    for (QString& word : words) {
        // Two dots in a row give an empty word, which has no first character to change.
        if (!word.isEmpty())
            word[0] = word[0].toUpper();
    }
    return words.join(QLatin1Char(' '));
}

QString CoreNotification::message() const {
    return textParameter(parameters, "message").value_or(fallbackMessage);
}

} // namespace kiv
