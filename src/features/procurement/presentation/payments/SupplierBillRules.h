#pragma once

#include "features/procurement/domain/PurchaseOrder.h"
#include "features/procurement/domain/SupplierBill.h"
#include "features/procurement/domain/SupplierPayment.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kiv {

// The three figures over the bills: every bill counts whatever its status and currency.
struct PayablesSummary {
    double totalPayables = 0;     // what every bill still owes
    double completedPayments = 0; // payments whose status is exactly "Completed"
    double overduePayables = 0;   // what the overdue bills still owe
    bool operator==(const PayablesSummary&) const = default;
};
PayablesSummary payablesSummary(const QList<SupplierBill>& bills,
                                const QList<SupplierPayment>& payments,
                                const QDateTime& now = QDateTime::currentDateTimeUtc());

double outstandingOf(const SupplierBill& bill);

// The approval step a bill's row offers: "submit" a draft, "approve" one awaiting approval.
enum class BillAction { Submit, Approve };
std::optional<BillAction> billActionFor(const QString& status);
QString billActionWord(BillAction action);

// Orders a bill can be made for: status "Sent", "Partially Received" or "Received", in order.
QList<PurchaseOrder> billableOrders(const QList<PurchaseOrder>& orders);
// Bills a payment can settle: "approved" or "partially_paid" with something outstanding.
QList<SupplierBill> payableBills(const QList<SupplierBill>& bills);

// The message under "Payment amount": empty while 0 < amount <= outstanding (to the cent).
QString paymentAmountError(std::optional<double> amount, double outstanding);
// Under "Subtotal": empty for an amount above 0.
QString billSubtotalError(std::optional<double> amount);
// Under "Tax" and "Freight": text that is no number counts as 0; a negative one is refused.
QString billExtraError(std::optional<double> amount);

// "$1234.50": the dollar sign and two decimals, no grouping.
QString dollarsText(double amount);
// "partially_paid" -> "partially paid".
QString statusWords(const QString& status);
// The chip colour of a payment's status words.
QColor paymentStatusColor(const QString& status);

} // namespace kiv
