#pragma once

#include "core/utils/Json.h"

#include <QString>

#include <optional>

namespace kiv {

// One line of a purchase order.
struct PurchaseOrderItem {
    std::optional<QString> id = {}; // the order line's id, needed for receiving
    QString productId = {};
    double quantity = 0;
    double unitCost = 0;
    double receivedQuantity = 0;

    // Throws strictjson::ReadError.
    static PurchaseOrderItem fromJson(const Json& object);

    bool operator==(const PurchaseOrderItem&) const = default;
};

} // namespace kiv
