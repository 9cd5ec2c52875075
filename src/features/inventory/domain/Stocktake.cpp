/*
 * Reads stocktakes from the service's camelCase answers, both as a listed summary and as a detail
 * with its lines. The detail reader checks the outer shape, then hands each line object to
 * StocktakeLine::fromJson and keeps the order received. A wrong outer shape throws, while a single
 * element that is not an object is dropped.
 */
#include "features/inventory/domain/Stocktake.h"

#include "core/utils/JsonRead.h"
#include "core/utils/StrictJson.h"
#include "features/warehouse/domain/WarehouseJson.h"

namespace kiv {

StocktakeSummary StocktakeSummary::fromJson(const Json& object) {
    StocktakeSummary summary;
    summary.id = warehousejson::idText(object, "id");
    summary.reference = jsonread::text(object, "reference");
    // A stocktake that comes without a mode counts as "blind".
    summary.mode = jsonread::text(object, "mode", QStringLiteral("blind"));
    summary.status = jsonread::text(object, "status");
    summary.warehouseId = warehousejson::idText(object, "warehouseId");
    summary.lineCount = warehousejson::wholeCount(object, "lineCount");
    summary.countedCount = warehousejson::wholeCount(object, "countedCount");
    summary.varianceCount = warehousejson::wholeCount(object, "varianceCount");
    return summary;
}

StocktakeLine StocktakeLine::fromJson(const Json& object) {
    StocktakeLine line;
    line.stockLocationId = warehousejson::idText(object, "stockLocationId");
    line.locationCode = jsonread::text(object, "locationCode");
    line.productVariantId = warehousejson::idText(object, "productVariantId");
    line.variantSku = jsonread::text(object, "variantSku");
    line.productName = jsonread::text(object, "productName");
    line.expectedQuantity = jsonread::decimal(object, "expectedQuantity");
    // Optional, so a line counted as 0 stays different from one not counted yet.
    line.countedQuantity = warehousejson::optionalDecimal(object, "countedQuantity");
    if (const Json* note = jsonread::find(object, "note"))
        line.note = textForm(*note);
    return line;
}

StocktakeDetail StocktakeDetail::fromJson(const Json& object) {
    if (!object.is_object())
        throw strictjson::ReadError(QStringLiteral("The stocktake answer is not an object."));
    StocktakeDetail detail;
    const Json* lines = jsonread::find(object, "lines");
    // A detail without lines is a valid, empty result and not an error.
    if (!lines)
        return detail;
    if (!lines->is_array())
        throw strictjson::ReadError(QStringLiteral("The stocktake's lines are not a list."));
    detail.lines.reserve(lines->size());
    for (const Json& element : *lines) {
        // Other elements are skipped without an error: a list of five with one bare text gives
        // four lines, so the size can be smaller than what was reserved.
        if (element.is_object())
            detail.lines.push_back(StocktakeLine::fromJson(element));
    }
    return detail;
}

} // namespace kiv
