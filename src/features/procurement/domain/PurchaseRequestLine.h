#pragma once

#include "core/utils/Json.h"

#include <QString>

#include <optional>

namespace kiv {

// One line of a requisition.
struct PurchaseRequestLine {
    QString productId = {};
    double quantity = 0;
    double estimatedUnitCost = 0;
    std::optional<QString> notes = {};

    // Throws strictjson::ReadError.
    static PurchaseRequestLine fromJson(const Json& object);

    bool operator==(const PurchaseRequestLine&) const = default;
};

} // namespace kiv
