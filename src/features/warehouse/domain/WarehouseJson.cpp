/*
 * Supplies the field readers that the warehouse, bin and dispatch fromJson() methods share, and a
 * writer for optional coordinates. Whole numbers are strict and throw on a wrong type, while flags
 * and optional decimals fall back quietly.
 */
#include "features/warehouse/domain/WarehouseJson.h"

#include "core/utils/DecimalText.h"
#include "core/utils/JsonRead.h"
#include "core/utils/StrictJson.h"

#include <cmath>
#include <limits>

namespace kiv::warehousejson {

QString idText(const Json& object, const char* key) {
    return jsonread::text(object, key, QStringLiteral("null"));
}

qint64 wholeNumber(const Json& object, const char* key, qint64 fallback) {
    return wholeNumberValue(jsonread::find(object, key), key, fallback);
}

// The key serves only the error text. Absence is tested before type, so a missing field never
// throws, but a quoted "5" does.
qint64 wholeNumberValue(const Json* value, const char* key, qint64 fallback) {
    if (!value)
        return fallback;
    if (!value->is_number())
        throw strictjson::ReadError(
            QStringLiteral("Expected a whole number at \"%1\".").arg(QLatin1String(key)));
    const std::optional<qint64> whole = wholeNumberOf(*value);
    if (!whole)
        throw strictjson::ReadError(
            QStringLiteral("Expected a whole number in range at \"%1\".").arg(QLatin1String(key)));
    return *whole;
}

int wholeCount(const Json& object, const char* key) {
    const qint64 whole = wholeNumber(object, key, 0);
    // Checked before the cast, which would otherwise change the value: 3000000000 fits 64 bits but
    // not a 32-bit int. Negative counts pass.
    if (whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max())
        throw strictjson::ReadError(
            QStringLiteral("Expected a count in range at \"%1\".").arg(QLatin1String(key)));
    return int(whole);
}

bool flagNotFalse(const Json& object, const char* key) {
    const Json* value = jsonread::find(object, key);
    // The text "false" and the number 0 both count as true here.
    return !(value && value->is_boolean() && !value->get<bool>());
}

std::optional<double> optionalDecimal(const Json& object, const char* key) {
    const Json* value = jsonread::find(object, key);
    if (!value)
        return std::nullopt;
    if (value->is_number()) {
        const double number = value->get<double>();
        // An infinity or NaN is treated as no value.
        return std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
    }
    return parseDecimal(textForm(*value));
}

Json decimalOrNull(const std::optional<double>& value) {
    // A default-built Json is null, so the key stays in the body with an explicit null.
    return value ? Json(toStd(decimalText(*value))) : Json();
}

} // namespace kiv::warehousejson
