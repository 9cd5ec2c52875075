#include "features/reports/domain/ExpiryReportLine.h"

#include "features/reports/domain/ReportFields.h"

namespace kiv {

ExpiryReportLine ExpiryReportLine::fromJson(const Json& object) {
    using namespace reportfields;
    return ExpiryReportLine{
        .productName = text(object, "product_name"),
        .variantSku = text(object, "variant_sku"),
        .locationCode = text(object, "location_code"),
        .lotNumber = text(object, "lot_number"),
        .expiryDate = timeOrEpoch(object, "expiry_date"),
        .daysToExpiry = count(object, "days_to_expiry"),
        .status = text(object, "status"),
        .quantity = number(object, "quantity"),
    };
}

} // namespace kiv
