#include "features/warehouse/domain/WarehouseJson.h"

#include "core/utils/DecimalText.h"
#include "core/utils/JsonRead.h"
#include "core/utils/StrictJson.h"

#include <cmath>

namespace kiv::warehousejson {

QString idText(const Json& object, const char* key) {
    return jsonread::text(object, key, QStringLiteral("null"));
}

qint64 wholeNumber(const Json& object, const char* key, qint64 fallback) {
    const Json* value = jsonread::find(object, key);
    if (!value)
        return fallback;
    if (value->is_number_integer())
        return value->get<qint64>();
    if (value->is_number_unsigned())
        return qint64(value->get<quint64>());
    if (value->is_number_float()) {
        const double number = value->get<double>();
        if (std::isfinite(number))
            return qint64(std::trunc(number));
    }
    throw strictjson::ReadError(
        QStringLiteral("Expected a whole number at \"%1\".").arg(QString::fromLatin1(key)));
}

bool flagNotFalse(const Json& object, const char* key) {
    const Json* value = jsonread::find(object, key);
    return !(value && value->is_boolean() && !value->get<bool>());
}

std::optional<double> optionalDecimal(const Json& object, const char* key) {
    const Json* value = jsonread::find(object, key);
    if (!value)
        return std::nullopt;
    if (value->is_number())
        return value->get<double>();
    return parseDecimal(textForm(*value));
}

Json decimalOrNull(const std::optional<double>& value) {
    return value ? Json(toStd(decimalText(*value))) : Json();
}

} // namespace kiv::warehousejson
