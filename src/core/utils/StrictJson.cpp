/*
 * Reads typed values out of parsed JSON and turns a mismatch into a ReadError that names the key.
 * A keyed reader first looks its key up through require(), which insists on an entry, or
 * present(), which folds a missing key and a null into nullptr. It then checks the type itself or
 * hands the value to decimalOf(), dateTimeOf() or integerOf(), so required and optional forms
 * convert alike. No state is kept, and the references returned point into the caller's JSON, which
 * must outlive them.
 */
#include "core/utils/StrictJson.h"

#include "core/utils/DecimalText.h"
#include "core/utils/IsoTime.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace kiv::strictjson {

namespace {

[[noreturn]] void fail(const char* key, const char* expected) {
    throw ReadError(
        QStringLiteral("Expected %1 at \"%2\".").arg(QLatin1String(expected), QLatin1String(key)));
}

// A null entry counts as found here; the type check in the calling reader then refuses it, so
// {"a": null} read by requireText() fails with "a text", not "a value".
const Json& require(const Json& object, const char* key) {
    if (!object.is_object())
        fail(key, "an object");
    const auto it = object.find(key);
    if (it == object.end())
        fail(key, "a value");
    return *it;
}

// Absence is forgiven only for the key: a parent that is not an object still throws, in the
// optional readers too.
const Json* present(const Json& object, const char* key) {
    if (!object.is_object())
        fail(key, "an object");
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

double decimalOf(const Json& value, const char* key) {
    // Only finite numbers are amounts; a value built in memory may be infinite.
    if (value.is_number() && std::isfinite(value.get<double>()))
        return value.get<double>();
    // An infinite number also lands here and, not being a string, ends in the same error as a
    // wrong type.
    if (value.is_string()) {
        if (auto parsed = parseDecimal(toQString(value.get<std::string>())))
            return *parsed;
    }
    fail(key, "a number");
}

QDateTime dateTimeOf(const Json& value, const char* key) {
    if (!value.is_string())
        fail(key, "a date");
    const QDateTime parsed = parseIsoDateTime(toQString(value.get<std::string>()));
    if (!parsed.isValid())
        fail(key, "a date");
    return parsed;
}

} // namespace

const Json& requireObject(const Json& value, const char* what) {
    if (!value.is_object())
        fail(what, "an object");
    return value;
}

QString requireText(const Json& object, const char* key) {
    const Json& value = require(object, key);
    if (!value.is_string())
        fail(key, "a text");
    return toQString(value.get<std::string>());
}

std::optional<QString> optionalText(const Json& object, const char* key) {
    const Json* value = present(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        fail(key, "a text");
    return toQString(value->get<std::string>());
}

double requireDecimal(const Json& object, const char* key) {
    return decimalOf(require(object, key), key);
}

std::optional<double> optionalDecimal(const Json& object, const char* key) {
    const Json* value = present(object, key);
    return value ? std::optional<double>(decimalOf(*value, key)) : std::nullopt;
}

qint64 requireWhole(const Json& object, const char* key) {
    const Json& value = require(object, key);
    // A JSON number is passed on as it stands, because the double from decimalOf() holds integers
    // exactly only up to 2^53; numeric text does take that way.
    const std::optional<qint64> whole =
        value.is_number() ? wholeNumberOf(value) : wholePartOf(decimalOf(value, key));
    if (!whole)
        fail(key, "a whole number in range");
    return *whole;
}

namespace {

qint64 integerOf(const Json& value, const char* key) {
    // Checked first because is_number_integer() is true for unsigned values as well, and
    // get<qint64>() would then wrap: 9223372036854775808 would come out negative.
    if (value.is_number_unsigned() &&
        value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max()))
        fail(key, "a whole number");
    if (!value.is_number_integer())
        fail(key, "a whole number");
    return value.get<qint64>();
}

} // namespace

qint64 requireInteger(const Json& object, const char* key) {
    return integerOf(require(object, key), key);
}

std::optional<qint64> optionalInteger(const Json& object, const char* key) {
    const Json* value = present(object, key);
    return value ? std::optional<qint64>(integerOf(*value, key)) : std::nullopt;
}

// The fallback covers only a missing or null entry; a value of another type, such as the text
// "true", throws.
bool optionalBool(const Json& object, const char* key, bool fallback) {
    const Json* value = present(object, key);
    if (!value)
        return fallback;
    if (!value->is_boolean())
        fail(key, "true or false");
    return value->get<bool>();
}

bool requireBool(const Json& object, const char* key) {
    const Json& value = require(object, key);
    if (!value.is_boolean())
        fail(key, "true or false");
    return value.get<bool>();
}

QDateTime requireDateTime(const Json& object, const char* key) {
    return dateTimeOf(require(object, key), key);
}

std::optional<QDateTime> optionalDateTime(const Json& object, const char* key) {
    const Json* value = present(object, key);
    return value ? std::optional<QDateTime>(dateTimeOf(*value, key)) : std::nullopt;
}

const Json& requireArray(const Json& object, const char* key) {
    const Json& value = require(object, key);
    if (!value.is_array())
        fail(key, "a list");
    return value;
}

} // namespace kiv::strictjson
