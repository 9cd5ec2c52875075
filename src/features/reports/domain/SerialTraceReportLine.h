/*
 * Holds one row of the serial trace report and the template that fills it. fromJson wraps a JSON
 * object in a reader and hands it to read, which asks for each value by its key, so another reader
 * with the same text and optionalText calls fills the same row.
 */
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

    // The line by the readings of fields (reportfields::JsonFields, or another reader of
    // the same readings).
    template <class Fields> static SerialTraceReportLine read(const Fields& f);
    static SerialTraceReportLine fromJson(const Json& object);
    // Compares member by member, so an absent lot number differs from an empty one.
    bool operator==(const SerialTraceReportLine&) const = default;
};

template <class Fields> SerialTraceReportLine SerialTraceReportLine::read(const Fields& f) {
    // Designated initialisers must stay in the order the fields are declared.
    return SerialTraceReportLine{
        .productName = f.text("product_name"),
        .variantSku = f.text("variant_sku"),
        .serialNumber = f.text("serial_number"),
        .lotNumber = f.optionalText("lot_number"),
        .status = f.text("status"),
        .locationCode = f.optionalText("location_code"),
        .receivedMovementId = f.optionalText("received_movement_id"),
        .dispatchedMovementId = f.optionalText("dispatched_movement_id"),
    };
}

} // namespace kiv
