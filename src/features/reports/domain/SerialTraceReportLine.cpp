#include "features/reports/domain/SerialTraceReportLine.h"

#include "features/reports/domain/ReportFields.h"

namespace kiv {

SerialTraceReportLine SerialTraceReportLine::fromJson(const Json& object) {
    using namespace reportfields;
    return SerialTraceReportLine{
        .productName = text(object, "product_name"),
        .variantSku = text(object, "variant_sku"),
        .serialNumber = text(object, "serial_number"),
        .lotNumber = optionalText(object, "lot_number"),
        .status = text(object, "status"),
        .locationCode = optionalText(object, "location_code"),
        .receivedMovementId = optionalText(object, "received_movement_id"),
        .dispatchedMovementId = optionalText(object, "dispatched_movement_id"),
    };
}

} // namespace kiv
