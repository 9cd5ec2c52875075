#pragma once

#include "core/utils/Json.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace kiv {

// The history of one lot.
struct LotTraceReportLine {
    QString productName;
    QString variantSku;
    QString lotNumber;
    QString status;
    double currentQuantity = 0;
    QString locationCodes;
    qint64 movementCount = 0;
    std::optional<QDateTime> firstMovementAt;
    std::optional<QDateTime> lastMovementAt;

    static LotTraceReportLine fromJson(const Json& object);
    bool operator==(const LotTraceReportLine&) const = default;
};

} // namespace kiv
