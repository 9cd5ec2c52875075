#include "features/reports/domain/CountVarianceReportLine.h"

#include "features/reports/domain/ReportFields.h"

namespace kiv {

CountVarianceReportLine CountVarianceReportLine::fromJson(const Json& object) {
    using namespace reportfields;
    return CountVarianceReportLine{
        .reference = text(object, "reference"),
        .sessionStatus = text(object, "session_status"),
        .warehouseCode = text(object, "warehouse_code"),
        .locationCode = text(object, "location_code"),
        .productName = text(object, "product_name"),
        .variantSku = text(object, "variant_sku"),
        .expectedQuantity = number(object, "expected_quantity"),
        .countedQuantity = number(object, "counted_quantity"),
        .recountQuantity = optionalNumber(object, "recount_quantity"),
        .varianceQuantity = number(object, "variance_quantity"),
    };
}

} // namespace kiv
