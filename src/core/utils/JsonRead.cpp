#include "core/utils/JsonRead.h"

#include "core/utils/DecimalText.h"
#include "core/utils/IsoTime.h"

#include <cmath>

namespace kiv::jsonread {

const Json* find(const Json& object, const char* key) {
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

QString text(const Json& object, const char* key, const QString& fallback) {
    const Json* value = find(object, key);
    return value ? textForm(*value) : fallback;
}

double decimal(const Json& object, const char* key, double fallback) {
    const Json* value = find(object, key);
    if (!value)
        return fallback;
    if (value->is_number()) {
        // A number beyond a double reads as an infinity: unreadable, like a word.
        const double number = value->get<double>();
        return std::isfinite(number) ? number : fallback;
    }
    return parseDecimal(textForm(*value)).value_or(fallback);
}

qint64 whole(const Json& object, const char* key, qint64 fallback) {
    const Json* value = find(object, key);
    if (!value)
        return fallback;
    if (value->is_number())
        return wholeNumberOf(*value).value_or(fallback);
    const std::optional<double> d = parseDecimal(textForm(*value));
    return d ? wholePartOf(*d).value_or(fallback) : fallback;
}

bool isTrue(const Json& object, const char* key) {
    const Json* value = find(object, key);
    return value && value->is_boolean() && value->get<bool>();
}

QDateTime dateTime(const Json& object, const char* key, const QDateTime& fallback) {
    const Json* value = find(object, key);
    if (!value)
        return fallback;
    const QDateTime parsed = parseIsoDateTime(textForm(*value));
    return parsed.isValid() ? parsed : fallback;
}

QStringList textList(const Json& object, const char* key) {
    QStringList out;
    const Json* value = find(object, key);
    if (!value || !value->is_array())
        return out;
    for (const auto& item : *value)
        out << textForm(item);
    return out;
}

JsonRefs objects(const Json& object, const char* key) {
    JsonRefs out;
    const Json* value = find(object, key);
    if (!value || !value->is_array())
        return out;
    for (const auto& item : *value)
        if (item.is_object())
            out.push_back(std::cref(item));
    return out;
}

} // namespace kiv::jsonread
