/*
 * Holds one reservation and the template that fills it from any reader with the same readings. The
 * list provider loads these records, and fromJson() is the way in from an already parsed object.
 * No field here is a count, so with JsonFields a missing or null key never makes the reading
 * throw.
 */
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
    // None when the key is absent or null, which differs from a lot number sent as empty text.
    std::optional<QString> lotNumber;
    // The epoch stands for a time that is missing or unreadable.
    QDateTime createdAt = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);

    // The line by the readings of fields (reportfields::JsonFields, or another reader of
    // the same readings).
    template <class Fields> static ReservationReportLine read(const Fields& f);
    static ReservationReportLine fromJson(const Json& object);
    bool operator==(const ReservationReportLine&) const = default;
};

// Keep the initialisers in the order of the struct's fields, as the language requires.
template <class Fields> ReservationReportLine ReservationReportLine::read(const Fields& f) {
    return ReservationReportLine{
        .id = f.text("id"),
        .productName = f.text("product_name"),
        .variantSku = f.text("variant_sku"),
        .locationCode = f.text("location_code"),
        .demandType = f.text("demand_type"),
        .demandReference = f.text("demand_reference"),
        .status = f.text("status"),
        .quantity = f.number("quantity"),
        .remainingQuantity = f.number("remaining_quantity"),
        .lotNumber = f.optionalText("lot_number"),
        .createdAt = f.timeOrEpoch("created_at"),
    };
}

} // namespace kiv
