#pragma once

#include "core/utils/Json.h"

#include <QString>

#include <optional>

namespace kiv {

// One counted line of a stocktake with its variance.
struct CountVarianceReportLine {
    QString reference;
    QString sessionStatus;
    QString warehouseCode;
    QString locationCode;
    QString productName;
    QString variantSku;
    double expectedQuantity = 0;
    double countedQuantity = 0;
    std::optional<double> recountQuantity;
    double varianceQuantity = 0;

    static CountVarianceReportLine fromJson(const Json& object);
    bool operator==(const CountVarianceReportLine&) const = default;
};

} // namespace kiv
