/*
 * Holds one stocktake line and the template that fills it from any reader offering text(),
 * number() and optionalNumber(). JSON enters through fromJson(), which passes its own reader to
 * read(), so the key names stand in one place.
 */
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
    // None when the key is absent or null, which keeps a missing recount apart from a recount of
    // 0.
    std::optional<double> recountQuantity;
    // Taken from the answer as sent, not worked out from the quantities above.
    double varianceQuantity = 0;

    // The line by the readings of fields (reportfields::JsonFields, or another reader of
    // the same readings).
    template <class Fields> static CountVarianceReportLine read(const Fields& f);
    static CountVarianceReportLine fromJson(const Json& object);
    bool operator==(const CountVarianceReportLine&) const = default;
};

// Designated initialisers must follow the order of the declarations, so a field moved in the
// struct has to move here too.
template <class Fields> CountVarianceReportLine CountVarianceReportLine::read(const Fields& f) {
    return CountVarianceReportLine{
        .reference = f.text("reference"),
        .sessionStatus = f.text("session_status"),
        .warehouseCode = f.text("warehouse_code"),
        .locationCode = f.text("location_code"),
        .productName = f.text("product_name"),
        .variantSku = f.text("variant_sku"),
        .expectedQuantity = f.number("expected_quantity"),
        .countedQuantity = f.number("counted_quantity"),
        .recountQuantity = f.optionalNumber("recount_quantity"),
        .varianceQuantity = f.number("variance_quantity"),
    };
}

} // namespace kiv
