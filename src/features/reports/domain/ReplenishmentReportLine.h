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

    static ReplenishmentReportLine fromJson(const Json& object);
    bool operator==(const ReplenishmentReportLine&) const = default;
};

} // namespace kiv
