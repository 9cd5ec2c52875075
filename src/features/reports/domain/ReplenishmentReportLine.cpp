#include "features/reports/domain/ReplenishmentReportLine.h"

#include "features/reports/domain/ReportFields.h"

namespace kiv {

namespace {

// The requisition when the work has one, else the transfer task.
std::optional<QString> linkedWorkOf(const Json& object) {
    if (auto requisition = reportfields::optionalText(object, "purchase_requisition_id"))
        return requisition;
    return reportfields::optionalText(object, "transfer_task_id");
}

} // namespace

ReplenishmentReportLine ReplenishmentReportLine::fromJson(const Json& object) {
    using namespace reportfields;
    return ReplenishmentReportLine{
        .productName = text(object, "product_name"),
        .variantSku = text(object, "variant_sku"),
        .warehouseCode = optionalText(object, "warehouse_code"),
        .shortageQuantity = number(object, "shortage_quantity"),
        .source = text(object, "source"),
        .workType = text(object, "work_type"),
        .status = text(object, "status"),
        .linkedWorkId = linkedWorkOf(object),
    };
}

} // namespace kiv
