#pragma once

#include "core/utils/Json.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace kiv {

// One stock reservation: stock allocated to a demand.
struct ReservationReportLine {
    QString id;
    QString productName;
    QString variantSku;
    QString locationCode;
    QString demandType;
    QString demandReference;
    QString status;
    double quantity = 0;
    double remainingQuantity = 0;
    std::optional<QString> lotNumber;
    QDateTime createdAt = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);

    static ReservationReportLine fromJson(const Json& object);
    bool operator==(const ReservationReportLine&) const = default;
};

} // namespace kiv
