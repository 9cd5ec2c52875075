#pragma once

#include "core/utils/Json.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace kiv {

// One posted goods receipt. Read strictly.
struct GoodsReceipt {
    QString id = {};
    QString receiptNumber = {};
    QString purchaseOrderId = {};
    QString warehouseId = {};
    QString status = {}; // as the service sends it
    std::optional<QString> supplierDeliveryNote = {};
    QDateTime receivedAt = {};

    // Throws strictjson::ReadError.
    static GoodsReceipt fromJson(const Json& object);

    bool operator==(const GoodsReceipt&) const = default;
};

} // namespace kiv
