#pragma once

#include "core/utils/Json.h"

#include <QString>

#include <optional>

namespace kiv::warehousejson {

// The reading rules shared by the warehouse, bin and dispatch readers, on top of the
// forgiving readers of core/utils (text, decimal, flag true).

// The value's text form whatever its JSON type; "null" when absent or null.
QString idText(const Json& object, const char* key);
// A JSON number truncated to an integer; fallback when absent or null. Any other type, or a
// number beyond a 64-bit integer, throws strictjson::ReadError, failing the load that reads it.
qint64 wholeNumber(const Json& object, const char* key, qint64 fallback);
// The same given the value jsonread::find() or findEach() found for key (none: absent or null).
qint64 wholeNumberValue(const Json* value, const char* key, qint64 fallback);
// As wholeNumber() with fallback 0, and it throws as well beyond the range of an int.
int wholeCount(const Json& object, const char* key);
// False only for the JSON literal false.
bool flagNotFalse(const Json& object, const char* key);
// The value's text form parsed as a decimal; none when absent, null or unreadable.
std::optional<double> optionalDecimal(const Json& object, const char* key);
// Decimal text for a coordinate, or null without one.
Json decimalOrNull(const std::optional<double>& value);

} // namespace kiv::warehousejson
