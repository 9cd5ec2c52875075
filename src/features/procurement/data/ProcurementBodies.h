#pragma once

#include "core/utils/Json.h"
#include "features/procurement/domain/PurchaseOrder.h"
#include "features/procurement/domain/PurchaseRequest.h"
#include "features/procurement/domain/Supplier.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kiv {

// What the receive dialog gives per order line, parallel to the order's items.
struct ReceivingInput {
    QList<double> accepted = {};
    QStringList binIds = {};
    QList<double> rejected = {};
    QList<std::optional<QString>> reasons = {};
};

// A new supplier bill as the bills page enters it.
struct SupplierBillDraft {
    QString currencyCode = {};
    double freightAmount = 0;
    QDateTime invoiceDate = {};
    QString purchaseOrderId = {};
    double subtotal = 0;
    QString supplierId = {};
    QString supplierInvoiceNumber = {};
    double taxAmount = 0;
};

// A payment against one bill.
struct SupplierPaymentDraft {
    double amount = 0;
    QString billId = {};
    QString method = {};
    QDateTime paymentDate = {};
    std::optional<QString> reference = {};
    QString supplierId = {};
};

// The request bodies of the procurement area. Those that carry amounts, quantities or dates
// give none when one of them is not a finite number or a valid time, so it is never sent.

// Creation and update of a supplier; the client's own id is not sent.
Json supplierBody(const Supplier& supplier);

// None also for an order without payment term, which the service cannot take.
std::optional<Json> purchaseOrderBody(const PurchaseOrder& order);

// The lines of a receipt: every order item whose accepted or rejected quantity is above 0.
// None when a list does not have one entry per item, a quantity is negative or not finite,
// a line to be sent has no line id, goods accepted into stock have no bin, or no line
// receives or rejects anything.
std::optional<Json> receivingLines(const PurchaseOrder& order, const ReceivingInput& input);
Json receivingBody(const QString& purchaseOrderId, const QString& warehouseId, const Json& lines);

std::optional<Json> requisitionBody(const PurchaseRequest& request);
// {"action", "reason"}, the reason null when none.
Json actionBody(const QString& action, const std::optional<QString>& reason);

std::optional<Json> supplierBillBody(const SupplierBillDraft& bill);
std::optional<Json> supplierPaymentBody(const SupplierPaymentDraft& payment);

} // namespace kiv
