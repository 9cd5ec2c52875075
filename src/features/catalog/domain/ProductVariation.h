#pragma once

#include "core/utils/Json.h"

#include <QString>

namespace kiv {

// One sellable variant of a product. Its SKU is the product's SKU, "-" and skuSuffix.
struct ProductVariation {
    QString id = {}; // empty for a variation not yet stored
    QString name = {};
    QString option = {}; // the option value, such as a size or colour
    QString skuSuffix = {};
    double price = 0;
    double cost = 0;
    double taxRate = 0; // percent

    static ProductVariation fromJson(const Json& object);
    // The object sent inside a product; never carries the id.
    Json toApiJson() const;

    bool operator==(const ProductVariation&) const = default;
};

} // namespace kiv
