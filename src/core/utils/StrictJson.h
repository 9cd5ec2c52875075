#pragma once

#include "core/utils/Json.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>
#include <type_traits>

namespace kiv::strictjson {

// Strict readers: a required key that is missing or of another type, a number text that
// does not parse, or a date that does not parse fails the reading (and the whole load).
class ReadError : public std::runtime_error {
public:
    explicit ReadError(const QString& message)
        : std::runtime_error(message.toStdString()) {}
};

const Json& requireObject(const Json& value, const char* what);
QString requireText(const Json& object, const char* key);
std::optional<QString> optionalText(const Json& object, const char* key);
// A JSON number, or text that parses as a decimal.
double requireDecimal(const Json& object, const char* key);
std::optional<double> optionalDecimal(const Json& object, const char* key);
// Its integer part; fails beyond the range of a 64-bit integer.
qint64 requireWhole(const Json& object, const char* key);
// A JSON integer: a number with a fraction point or a numeric text fails.
qint64 requireInteger(const Json& object, const char* key);
std::optional<qint64> optionalInteger(const Json& object, const char* key);
bool requireBool(const Json& object, const char* key);
// A JSON boolean, or the fallback when absent or null.
bool optionalBool(const Json& object, const char* key, bool fallback);
QDateTime requireDateTime(const Json& object, const char* key);
std::optional<QDateTime> optionalDateTime(const Json& object, const char* key);
const Json& requireArray(const Json& object, const char* key);

// An answer that must itself be a list of objects, each read by read (which throws on a
// broken record, failing the whole list).
template <class Read> auto readObjects(const Json& list, const char* what, Read read) {
    if (!list.is_array())
        throw ReadError(QStringLiteral("Expected a list at \"%1\".").arg(QLatin1String(what)));
    QList<std::decay_t<decltype(read(list))>> out;
    out.reserve(qsizetype(list.size()));
    for (const Json& element : list)
        out.append(read(requireObject(element, what)));
    return out;
}

} // namespace kiv::strictjson
