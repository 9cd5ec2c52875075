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

    // The line by the readings of fields (reportfields::JsonFields, or another reader of
    // the same readings).
    template <class Fields> static InventoryValuationLine read(const Fields& f);
    static InventoryValuationLine fromJson(const Json& object);
    bool operator==(const InventoryValuationLine&) const = default;
};

template <class Fields> InventoryValuationLine InventoryValuationLine::read(const Fields& f) {
    return InventoryValuationLine{
        .productSku = f.text("product_sku"),
        .productName = f.text("product_name"),
        .variantSku = f.text("variant_sku"),
        .quantity = f.number("quantity"),
        .functionalCurrencyCode = f.textOr("functional_currency_code", QStringLiteral("UNVALUED")),
        .weightedUnitCost = f.number("weighted_unit_cost"),
        .value = f.number("value"),
    };
}

} // namespace kiv
