/*
 * Reads single fields of a report line from a JSON object. Each reading looks its key up through
 * jsonread; the optional forms keep "no value" apart from an empty or zero one, and the plain
 * forms put a default in its place. Counts alone reject a value of the wrong kind, by throwing.
 */
#include "features/reports/domain/ReportFields.h"

#include "core/utils/IsoTime.h"
#include "core/utils/JsonRead.h"
#include "core/utils/StrictJson.h"

namespace kiv::reportfields {

QString text(const Json& object, const char* key) {
    return jsonread::text(object, key);
}

QString textOr(const Json& object, const char* key, const QString& fallback) {
    return jsonread::text(object, key, fallback);
}

std::optional<QString> optionalText(const Json& object, const char* key) {
    const Json* value = jsonread::find(object, key);
    if (!value)
        return std::nullopt;
    // Values that are not strings are taken in their text form too, so an id sent as a number
    // still reads.
    return textForm(*value);
}

double number(const Json& object, const char* key) {
    return jsonread::decimal(object, key);
}

std::optional<double> optionalNumber(const Json& object, const char* key) {
    // Only an absent or null key gives none; a value that is there but unreadable gives 0, as in
    // number().
    if (!jsonread::find(object, key))
        return std::nullopt;
    return jsonread::decimal(object, key);
}

qint64 count(const Json& object, const char* key) {
    // The default stands in for a missing count only; the errors of optionalCount() pass through.
    return optionalCount(object, key).value_or(0);
}

std::optional<qint64> optionalCount(const Json& object, const char* key) {
    const Json* value = jsonread::find(object, key);
    if (!value)
        return std::nullopt;
    // Text is refused even when it holds digits: "12" throws, while 12.9 goes on and is cut to 12.
    if (!value->is_number())
        throw countNotANumber(key);
    const std::optional<qint64> whole = wholeNumberOf(*value);
    if (!whole)
        throw countOutOfRange(key);
    return whole;
}

strictjson::ReadError countNotANumber(const char* key) {
    return strictjson::ReadError(
        QStringLiteral("Expected a number or null at \"%1\".").arg(QLatin1String(key)));
}

strictjson::ReadError countOutOfRange(const char* key) {
    return strictjson::ReadError(
        QStringLiteral("The count at \"%1\" is out of range.").arg(QLatin1String(key)));
}

std::optional<QDateTime> time(const Json& object, const char* key) {
    const Json* value = jsonread::find(object, key);
    if (!value)
        return std::nullopt;
    const QDateTime parsed = parseIsoDateTime(textForm(*value));
    // Text that is no date is treated like a missing key, so one bad time does not fail the list.
    if (!parsed.isValid())
        return std::nullopt;
    return parsed;
}

QDateTime timeOrEpoch(const Json& object, const char* key) {
    // The same value the line records use as the default of their required times.
    return time(object, key).value_or(QDateTime::fromSecsSinceEpoch(0, Qt::UTC));
}

} // namespace kiv::reportfields
