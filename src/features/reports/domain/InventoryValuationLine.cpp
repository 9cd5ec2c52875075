#include "features/reports/domain/InventoryValuationLine.h"

#include "features/reports/domain/ReportFields.h"

namespace kiv {

InventoryValuationLine InventoryValuationLine::fromJson(const Json& object) {
    using namespace reportfields;
    return InventoryValuationLine{
        .productSku = text(object, "product_sku"),
        .productName = text(object, "product_name"),
        .variantSku = text(object, "variant_sku"),
        .quantity = number(object, "quantity"),
        .functionalCurrencyCode =
            textOr(object, "functional_currency_code", QStringLiteral("UNVALUED")),
        .weightedUnitCost = number(object, "weighted_unit_cost"),
        .value = number(object, "value"),
    };
}

} // namespace kiv
