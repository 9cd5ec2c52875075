#pragma once

#include "core/utils/Json.h"

#include <QString>

#include <optional>

namespace kiv {

// The history of one serial number.
struct SerialTraceReportLine {
    QString productName;
    QString variantSku;
    QString serialNumber;
    std::optional<QString> lotNumber;
    QString status;
    std::optional<QString> locationCode;
    std::optional<QString> receivedMovementId;
    std::optional<QString> dispatchedMovementId;

    static SerialTraceReportLine fromJson(const Json& object);
    bool operator==(const SerialTraceReportLine&) const = default;
};

} // namespace kiv
