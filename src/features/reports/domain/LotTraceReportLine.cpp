#include "features/reports/domain/LotTraceReportLine.h"

#include "features/reports/domain/ReportFields.h"

namespace kiv {

LotTraceReportLine LotTraceReportLine::fromJson(const Json& object) {
    using namespace reportfields;
    return LotTraceReportLine{
        .productName = text(object, "product_name"),
        .variantSku = text(object, "variant_sku"),
        .lotNumber = text(object, "lot_number"),
        .status = text(object, "status"),
        .currentQuantity = number(object, "current_quantity"),
        .locationCodes = text(object, "location_codes"),
        .movementCount = count(object, "movement_count"),
        .firstMovementAt = time(object, "first_movement_at"),
        .lastMovementAt = time(object, "last_movement_at"),
    };
}

} // namespace kiv
