/*
 * Turns the dashboard report's JSON into plain figures, the single fields first and then the
 * currency list entry by entry. A throw at any point discards the whole result, so the caller gets
 * a full set of figures or none.
 */
#include "features/dashboard/domain/DashboardMetrics.h"

#include "core/utils/JsonRead.h"
#include "core/utils/StrictJson.h"
#include "features/reports/domain/ReportFields.h"

namespace kiv {

InventoryValue InventoryValue::fromJson(const Json& object) {
    return InventoryValue{
        .currency = reportfields::textOr(object, "currency", QStringLiteral("UNVALUED")),
        .value = reportfields::number(object, "value"),
    };
}

DashboardMetrics DashboardMetrics::fromJson(const Json& object) {
    using namespace reportfields;
    DashboardMetrics metrics{
        .productCount = count(object, "productCount"),
        .onHandQuantity = number(object, "onHandQuantity"),
        .reservedQuantity = number(object, "reservedQuantity"),
        .availableQuantity = number(object, "availableQuantity"),
        .lowStockProducts = count(object, "lowStockProducts"),
        .inventoryValueByCurrency = {},
    };
    if (const Json* values = jsonread::find(object, "inventoryValueByCurrency")) {
        if (!values->is_array())
            throw strictjson::ReadError(
                QStringLiteral("Expected a list or null at \"inventoryValueByCurrency\"."));
        // Entries that are not objects are skipped instead of failing the report: a list of one
        // object and the number 5 gives one currency. The order of the answer is kept.
        for (const Json& value : *values) {
            if (value.is_object())
                metrics.inventoryValueByCurrency.append(InventoryValue::fromJson(value));
        }
    }
    return metrics;
}

} // namespace kiv
