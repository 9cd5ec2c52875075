#include "features/reports/domain/ReservationReportLine.h"

#include "features/reports/domain/ReportFields.h"

namespace kiv {

ReservationReportLine ReservationReportLine::fromJson(const Json& object) {
    using namespace reportfields;
    return ReservationReportLine{
        .id = text(object, "id"),
        .productName = text(object, "product_name"),
        .variantSku = text(object, "variant_sku"),
        .locationCode = text(object, "location_code"),
        .demandType = text(object, "demand_type"),
        .demandReference = text(object, "demand_reference"),
        .status = text(object, "status"),
        .quantity = number(object, "quantity"),
        .remainingQuantity = number(object, "remaining_quantity"),
        .lotNumber = optionalText(object, "lot_number"),
        .createdAt = timeOrEpoch(object, "created_at"),
    };
}

} // namespace kiv
