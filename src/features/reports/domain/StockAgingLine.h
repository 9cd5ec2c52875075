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

    static StockAgingLine fromJson(const Json& object);
    bool operator==(const StockAgingLine&) const = default;
};

} // namespace kiv
