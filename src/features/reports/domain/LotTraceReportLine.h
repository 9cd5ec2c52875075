/*
 * Holds one lot's summary and the template that fills it from any reader with the same readings.
 * fromJson() supplies the JSON reader; missing texts and numbers become empty or 0, while missing
 * times stay none.
 */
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
    // The one strict field: a value that is not a number, such as the text "3", makes the JSON
    // reading throw instead of giving 0.
    qint64 movementCount = 0;
    // None also when the text is there but does not parse as a date.
    std::optional<QDateTime> firstMovementAt;
    std::optional<QDateTime> lastMovementAt;

    // The line by the readings of fields (reportfields::JsonFields, or another reader of
    // the same readings).
    template <class Fields> static LotTraceReportLine read(const Fields& f);
    static LotTraceReportLine fromJson(const Json& object);
    bool operator==(const LotTraceReportLine&) const = default;
};

// The initialisers have to keep the order in which the struct declares its fields.
template <class Fields> LotTraceReportLine LotTraceReportLine::read(const Fields& f) {
    return LotTraceReportLine{
        .productName = f.text("product_name"),
        .variantSku = f.text("variant_sku"),
        .lotNumber = f.text("lot_number"),
        .status = f.text("status"),
        .currentQuantity = f.number("current_quantity"),
        .locationCodes = f.text("location_codes"),
        .movementCount = f.count("movement_count"),
        .firstMovementAt = f.time("first_movement_at"),
        .lastMovementAt = f.time("last_movement_at"),
    };
}

} // namespace kiv
