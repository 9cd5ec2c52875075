#pragma once

#include "core/utils/Json.h"

#include <QDateTime>
#include <QString>

namespace kiv {

// One lot at one location with its expiry.
struct ExpiryReportLine {
    QString productName;
    QString variantSku;
    QString locationCode;
    QString lotNumber;
    QDateTime expiryDate = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    qint64 daysToExpiry = 0;
    QString status;
    double quantity = 0;

    static ExpiryReportLine fromJson(const Json& object);
    bool operator==(const ExpiryReportLine&) const = default;
};

} // namespace kiv
