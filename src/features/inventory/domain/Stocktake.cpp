#include "features/inventory/domain/Stocktake.h"

#include "core/utils/DecimalText.h"
#include "core/utils/JsonRead.h"
#include "core/utils/StrictJson.h"

#include <cmath>

namespace kiv {

namespace {

int countAt(const Json& object, const char* key) {
    const Json* value = jsonread::find(object, key);
    if (!value)
        return 0;
    if (!value->is_number())
        throw strictjson::ReadError(
            QStringLiteral("The stocktake's %1 is not a number.").arg(QLatin1String(key)));
    if (value->is_number_integer())
        return int(value->get<qint64>());
    const double number = value->get<double>();
    return std::isfinite(number) ? int(std::trunc(number)) : 0;
}

std::optional<double> optionalQuantity(const Json& object, const char* key) {
    const Json* value = jsonread::find(object, key);
    if (!value)
        return std::nullopt;
    if (value->is_number())
        return value->get<double>();
    return parseDecimal(textForm(*value));
}

} // namespace

StocktakeSummary StocktakeSummary::fromJson(const Json& object) {
    StocktakeSummary summary;
    summary.id = jsonread::text(object, "id", QStringLiteral("null"));
    summary.reference = jsonread::text(object, "reference");
    summary.mode = jsonread::text(object, "mode", QStringLiteral("blind"));
    summary.status = jsonread::text(object, "status");
    summary.warehouseId = jsonread::text(object, "warehouseId", QStringLiteral("null"));
    summary.lineCount = countAt(object, "lineCount");
    summary.countedCount = countAt(object, "countedCount");
    summary.varianceCount = countAt(object, "varianceCount");
    return summary;
}

StocktakeLine StocktakeLine::fromJson(const Json& object) {
    StocktakeLine line;
    line.stockLocationId = jsonread::text(object, "stockLocationId", QStringLiteral("null"));
    line.locationCode = jsonread::text(object, "locationCode");
    line.productVariantId = jsonread::text(object, "productVariantId", QStringLiteral("null"));
    line.variantSku = jsonread::text(object, "variantSku");
    line.productName = jsonread::text(object, "productName");
    line.expectedQuantity = jsonread::decimal(object, "expectedQuantity");
    line.countedQuantity = optionalQuantity(object, "countedQuantity");
    if (const Json* note = jsonread::find(object, "note"))
        line.note = textForm(*note);
    return line;
}

StocktakeDetail StocktakeDetail::fromJson(const Json& object) {
    if (!object.is_object())
        throw strictjson::ReadError(QStringLiteral("The stocktake answer is not an object."));
    StocktakeDetail detail;
    const Json* lines = jsonread::find(object, "lines");
    if (!lines)
        return detail;
    if (!lines->is_array())
        throw strictjson::ReadError(QStringLiteral("The stocktake's lines are not a list."));
    for (const Json& element : *lines) {
        if (element.is_object())
            detail.lines.push_back(StocktakeLine::fromJson(element));
    }
    return detail;
}

} // namespace kiv
