#pragma once

#include "core/utils/Json.h"

#include <QString>

namespace kiv {

// A product's defaults in one warehouse.
struct ProductWarehouseDefault {
    QString warehouseId = {};
    double openingQty = 0;
    double reorderPoint = 0;
    QString binLocation = {}; // the default bin, as text

    static ProductWarehouseDefault fromJson(const Json& object);
    // The quantities go as JSON numbers, not as text.
    Json toJson() const;

    bool operator==(const ProductWarehouseDefault&) const = default;
};

} // namespace kiv
