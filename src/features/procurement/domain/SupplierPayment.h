#pragma once

#include "core/utils/Json.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace kiv {

// A payment made to a supplier. Read strictly.
struct SupplierPayment {
    QString id = {};
    QString paymentNumber = {};
    QString supplierId = {};
    QString purchaseOrderId = {}; // the order shown with it; empty when read from the service
    double amount = 0;
    QString status = {}; // in words: "pending_approval" reads as "Pending Approval"
    QString method = {};
    QDateTime paymentDate = {};
    std::optional<QString> reference = {};

    // Throws strictjson::ReadError.
    static SupplierPayment fromJson(const Json& object);

    bool operator==(const SupplierPayment&) const = default;
};

} // namespace kiv
