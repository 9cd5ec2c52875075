#include "features/reports/domain/StockAgingLine.h"

#include "features/reports/domain/ReportFields.h"

namespace kiv {

StockAgingLine StockAgingLine::fromJson(const Json& object) {
    using namespace reportfields;
    return StockAgingLine{
        .productName = text(object, "product_name"),
        .variantSku = text(object, "variant_sku"),
        .locationCode = text(object, "location_code"),
        .quantity = number(object, "quantity"),
        .lastInboundAt = time(object, "last_inbound_at"),
        .daysSinceLastInbound = optionalCount(object, "days_since_last_inbound"),
    };
}

} // namespace kiv
