#pragma once

#include "core/utils/Json.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace kiv {

// One product variant at one location, with its last inbound movement.
struct StockAgingLine {
    QString productName;
    QString variantSku;
    QString locationCode;
    double quantity = 0;
    std::optional<QDateTime> lastInboundAt;
    std::optional<qint64> daysSinceLastInbound;

    // The line by the readings of fields (reportfields::JsonFields, or another reader of
    // the same readings).
    template <class Fields> static StockAgingLine read(const Fields& f);
    static StockAgingLine fromJson(const Json& object);
    bool operator==(const StockAgingLine&) const = default;
};

template <class Fields> StockAgingLine StockAgingLine::read(const Fields& f) {
    return StockAgingLine{
        .productName = f.text("product_name"),
        .variantSku = f.text("variant_sku"),
        .locationCode = f.text("location_code"),
        .quantity = f.number("quantity"),
        .lastInboundAt = f.time("last_inbound_at"),
        .daysSinceLastInbound = f.optionalCount("days_since_last_inbound"),
    };
}

} // namespace kiv
