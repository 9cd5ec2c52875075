#pragma once

#include "core/utils/Json.h"

#include <QString>

#include <optional>

namespace kiv {

// One piece of replenishment work.
struct ReplenishmentReportLine {
    QString productName;
    QString variantSku;
    std::optional<QString> warehouseCode;
    double shortageQuantity = 0;
    QString source;
    QString workType;
    QString status;
    std::optional<QString> linkedWorkId;

    // The line by the readings of fields (reportfields::JsonFields, or another reader of
    // the same readings).
    template <class Fields> static ReplenishmentReportLine read(const Fields& f);
    static ReplenishmentReportLine fromJson(const Json& object);
    bool operator==(const ReplenishmentReportLine&) const = default;
};

template <class Fields> ReplenishmentReportLine ReplenishmentReportLine::read(const Fields& f) {
    // The requisition when the work has one, else the transfer task.
    std::optional<QString> requisition = f.optionalText("purchase_requisition_id");
    return ReplenishmentReportLine{
        .productName = f.text("product_name"),
        .variantSku = f.text("variant_sku"),
        .warehouseCode = f.optionalText("warehouse_code"),
        .shortageQuantity = f.number("shortage_quantity"),
        .source = f.text("source"),
        .workType = f.text("work_type"),
        .status = f.text("status"),
        .linkedWorkId = requisition ? std::move(requisition) : f.optionalText("transfer_task_id"),
    };
}

} // namespace kiv
