#pragma once

#include "core/utils/Json.h"

#include <QString>

namespace kiv {

// The valuation of one product variant in the store's functional currency.
struct InventoryValuationLine {
    QString productSku;
    QString productName;
    QString variantSku;
    double quantity = 0;
    QString functionalCurrencyCode = QStringLiteral("UNVALUED");
    double weightedUnitCost = 0;
    double value = 0;

    static InventoryValuationLine fromJson(const Json& object);
    bool operator==(const InventoryValuationLine&) const = default;
};

} // namespace kiv
