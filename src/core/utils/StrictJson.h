#pragma once

#include "core/utils/Json.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>
#include <stdexcept>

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
bool requireBool(const Json& object, const char* key);
QDateTime requireDateTime(const Json& object, const char* key);
std::optional<QDateTime> optionalDateTime(const Json& object, const char* key);
const Json& requireArray(const Json& object, const char* key);

} // namespace kiv::strictjson
