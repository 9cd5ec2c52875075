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

    // The line by the readings of fields (reportfields::JsonFields, or another reader of
    // the same readings).
    template <class Fields> static ExpiryReportLine read(const Fields& f);
    static ExpiryReportLine fromJson(const Json& object);
    bool operator==(const ExpiryReportLine&) const = default;
};

template <class Fields> ExpiryReportLine ExpiryReportLine::read(const Fields& f) {
    return ExpiryReportLine{
        .productName = f.text("product_name"),
        .variantSku = f.text("variant_sku"),
        .locationCode = f.text("location_code"),
        .lotNumber = f.text("lot_number"),
        .expiryDate = f.timeOrEpoch("expiry_date"),
        .daysToExpiry = f.count("days_to_expiry"),
        .status = f.text("status"),
        .quantity = f.number("quantity"),
    };
}

} // namespace kiv
