/*
 * Reads single values out of parsed JSON without ever failing: what is missing, null or unreadable
 * turns into the caller's fallback or an empty list. The readers that take a key look it up with
 * find(), and most then pass the pointer to a matching reader that takes a value, so a value found
 * some other way is read by the same rules. Numbers and times held as text share one route through
 * readTextForm(). Nothing is kept between calls.
 */
#include "core/utils/JsonRead.h"

#include "core/utils/DecimalText.h"
#include "core/utils/IsoTime.h"

#include <algorithm>
#include <cmath>

namespace kiv::jsonread {

namespace {

// Calls read with the text form of value as a QString. A short ASCII text, as numbers and
// times are, is widened on the stack and lent without a copy: a snapshot holds thousands.
template <class Read> auto readTextForm(const Json& value, Read read) {
    constexpr std::size_t room = 40;
    if (value.is_string()) {
        const std::string& bytes = value.get_ref<const std::string&>();
        if (bytes.size() <= room &&
            std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; })) {
            char16_t units[room];
            std::copy(bytes.begin(), bytes.end(), units);
            // The QString borrows units, which ends with this block, so read must return a parsed
            // value and never the text or a view of it.
            return read(QString::fromRawData(reinterpret_cast<const QChar*>(units),
                                             qsizetype(bytes.size())));
        }
    }
    return read(textForm(value));
}

} // namespace

const Json* find(const Json& object, const char* key) {
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    // A null member counts as missing, so callers need just one pointer check. The pointer leads
    // into object and is good only while object lives unchanged: adding a member may move the
    // others.
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

QString text(const Json& object, const char* key, const QString& fallback) {
    return textOf(find(object, key), fallback);
}

QString textOf(const Json* value, const QString& fallback) {
    return value ? textForm(*value) : fallback;
}

double decimal(const Json& object, const char* key, double fallback) {
    return decimalOf(find(object, key), fallback);
}

double decimalOf(const Json* value, double fallback) {
    if (!value)
        return fallback;
    if (value->is_number()) {
        // A number beyond a double reads as an infinity: unreadable, like a word.
        const double number = value->get<double>();
        return std::isfinite(number) ? number : fallback;
    }
    return readTextForm(*value, [](const QString& text) { return parseDecimal(text); })
        .value_or(fallback);
}

qint64 whole(const Json& object, const char* key, qint64 fallback) {
    const Json* value = find(object, key);
    if (!value)
        return fallback;
    // A JSON number does not pass through a double, which would turn 9007199254740993 into
    // 9007199254740992.
    if (value->is_number())
        return wholeNumberOf(*value).value_or(fallback);
    const std::optional<double> d =
        readTextForm(*value, [](const QString& text) { return parseDecimal(text); });
    // Text "-3.7" gives -3; text too large for 64 bits gives the fallback.
    return d ? wholePartOf(*d).value_or(fallback) : fallback;
}

bool isTrue(const Json& object, const char* key) {
    return isTrueValue(find(object, key));
}

// The text "true" and the number 1 both give false.
bool isTrueValue(const Json* value) {
    return value && value->is_boolean() && value->get<bool>();
}

QDateTime dateTime(const Json& object, const char* key, const QDateTime& fallback) {
    return dateTimeOf(find(object, key), fallback);
}

QDateTime dateTimeOf(const Json* value, const QDateTime& fallback) {
    if (!value)
        return fallback;
    const QDateTime parsed =
        readTextForm(*value, [](const QString& text) { return parseIsoDateTime(text); });
    return parsed.isValid() ? parsed : fallback;
}

QStringList textList(const Json& object, const char* key) {
    QStringList out;
    const Json* value = find(object, key);
    if (!value || !value->is_array())
        return out;
    // A null element is kept as the text "null", so positions match the array's.
    for (const auto& item : *value)
        out << textForm(item);
    return out;
}

JsonRefs objects(const Json& object, const char* key) {
    JsonRefs out;
    const Json* value = find(object, key);
    if (!value || !value->is_array())
        return out;
    // Skipped elements leave no gap, so a position here may differ from the one in the array.
    for (const auto& item : *value)
        if (item.is_object())
            out.push_back(std::cref(item));
    return out;
}

} // namespace kiv::jsonread
