#pragma once

#include "core/utils/Json.h"
#include "core/utils/Money.h"
#include "features/procurement/domain/PurchaseOrderItem.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace kiv {

// A purchase order with its lines. Read strictly: a broken order fails the whole list.
struct PurchaseOrder {
    QString id = {}; // "po-" and the epoch milliseconds while only the client knows it
    QString orderNumber = {};
    QString supplierId = {};
    QList<PurchaseOrderItem> items = {};
    // The display status: "Draft", "Pending Approval", "Approved", "Sent",
    // "Partially Received", "Received", "Cancelled".
    QString status = QStringLiteral("Draft");
    QDateTime expectedDelivery = {};
    QString currencyCode = {};
    std::optional<QString> warehouseId = {}; // the receiving warehouse
    std::optional<QString> paymentTermId = {};
    std::optional<QString> notes = {};
    std::optional<QString> sourceRequestId = {}; // set by the client only, never read

    // The sum of quantity times unit cost over the items.
    Money totalAmount() const;

    // Throws strictjson::ReadError.
    static PurchaseOrder fromJson(const Json& object);

    bool operator==(const PurchaseOrder&) const = default;
};

} // namespace kiv
