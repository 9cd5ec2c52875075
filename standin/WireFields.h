#pragma once

#include "standin/StandInJson.h"

#include <QDate>
#include <QString>

#include <optional>
#include <string>

namespace kiv::standin {

// Field readers and writers of the camelCase areas, the stand-in's own (it never uses the
// client's): a request body is checked the way the service checks it.

// A JSON string; none when absent, null or of another type.
std::optional<QString> textField(const Json& object, const char* key);
// A non-empty (after trimming) JSON string.
std::optional<QString> filledTextField(const Json& object, const char* key);
// Decimal text ("5.0", "-2", "1e3") or a JSON number, finite; none otherwise.
std::optional<double> decimalField(const Json& object, const char* key);
// A JSON integer.
std::optional<qint64> integerField(const Json& object, const char* key);
// "YYYY-MM-DD", or an ISO date-time whose date part is taken; none otherwise.
std::optional<QDate> dateField(const Json& object, const char* key);

// A decimal as the service writes it: with a point also for whole numbers ("5.0", "10.25").
std::string decimalWire(double value);
std::string dayWire(const QDate& day);
// Now, as ISO-8601 UTC with milliseconds.
std::string nowWire();

} // namespace kiv::standin
