#pragma once

#include "core/utils/Json.h"

#include <QDateTime>
#include <QString>

namespace kiv {

// A supplier's bill (invoice) as the company records it. Read strictly.
struct SupplierBill {
    QString id = {};
    QString billNumber = {};
    QString supplierInvoiceNumber = {};
    QString supplierId = {};
    QString currencyCode = {};
    QString matchStatus = {};
    QString status = {}; // as the service sends it: "draft", "pending_approval", "approved", ...
    QDateTime dueDate = {};
    double totalAmount = 0;
    double paidAmount = 0;

    // Something is still owed and the due date has passed.
    bool isOverdue(const QDateTime& now = QDateTime::currentDateTimeUtc()) const;

    // Throws strictjson::ReadError.
    static SupplierBill fromJson(const Json& object);

    bool operator==(const SupplierBill&) const = default;
};

} // namespace kiv
