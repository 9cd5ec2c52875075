/*
 * Supplies the money figures, filters, input messages and display words that the supplier payments
 * page and its table columns work from. Each function depends on its arguments alone, with no
 * state changed between calls. Subtractions and sums are done in Money and become double only in
 * the result, so binary fractions do not pile up over a long list. Status words are matched
 * exactly, including case: bills use lower-case words with underscores, orders and payments use
 * capitalised ones.
 */
#include "features/procurement/presentation/payments/SupplierBillRules.h"

#include "core/utils/Money.h"
#include "core/widgets/StatusChip.h"
#include "features/procurement/presentation/payments/SupplierPaymentsTexts.h"
#include "features/reports/domain/AmountText.h"

namespace kiv {

namespace paymentTexts = supplier_payments;

double outstandingOf(const SupplierBill& bill) {
    return (Money::fromDouble(bill.totalAmount) - Money::fromDouble(bill.paidAmount)).toDouble();
}

PayablesSummary payablesSummary(const QList<SupplierBill>& bills,
                                const QList<SupplierPayment>& payments, const QDateTime& now) {
    Money total;
    Money overdue;
    Money completed;
    for (const SupplierBill& bill : bills) {
        // An overdue bill is counted in both sums, so the overdue figure is a part of the total
        // and not an addition to it. A bill of 100 with 40 paid adds 60 to the total, and the same
        // 60 to overdue once it is late.
        const Money owed = Money::fromDouble(bill.totalAmount) - Money::fromDouble(bill.paidAmount);
        total += owed;
        if (bill.isOverdue(now))
            overdue += owed;
    }
    for (const SupplierPayment& payment : payments) {
        if (payment.status == QStringLiteral("Completed"))
            completed += Money::fromDouble(payment.amount);
    }
    PayablesSummary summary;
    summary.totalPayables = total.toDouble();
    summary.completedPayments = completed.toDouble();
    summary.overduePayables = overdue.toDouble();
    return summary;
}

// Any status without a step gives nullopt, which billActionCell turns into an empty cell.
std::optional<BillAction> billActionFor(const QString& status) {
    if (status == QStringLiteral("draft"))
        return BillAction::Submit;
    if (status == QStringLiteral("pending_approval"))
        return BillAction::Approve;
    return std::nullopt;
}

QString billActionWord(BillAction action) {
    switch (action) {
    case BillAction::Submit:
        return QStringLiteral("submit");
    case BillAction::Approve:
        return QStringLiteral("approve");
    }
    // Reached only by a value outside the enumerators; a new BillAction needs its own case above.
    return {};
}

QList<PurchaseOrder> billableOrders(const QList<PurchaseOrder>& orders) {
    static const QStringList statuses{QStringLiteral("Sent"), QStringLiteral("Partially Received"),
                                      QStringLiteral("Received")};
    QList<PurchaseOrder> kept;
    for (const PurchaseOrder& order : orders) {
        if (statuses.contains(order.status))
            kept.append(order);
    }
    return kept;
}

QList<SupplierBill> payableBills(const QList<SupplierBill>& bills) {
    QList<SupplierBill> kept;
    for (const SupplierBill& bill : bills) {
        if ((bill.status == QStringLiteral("approved") ||
             bill.status == QStringLiteral("partially_paid")) &&
            outstandingOf(bill) > 0)
            kept.append(bill);
    }
    return kept;
}

QString paymentAmountError(std::optional<double> amount, double outstanding) {
    // Written as "not above 0" so that NaN, for which every comparison is false, is refused along
    // with zero and negatives. With 10.006 owed the limit below is 10.01: paying 10.01 passes and
    // 10.02 is refused.
    if (!amount || !(*amount > 0))
        return paymentTexts::amountAboveZero;
    // To the cent: what is owed as the bill shows it.
    if (Money::fromDouble(*amount) > Money::fromDouble(outstanding).roundedToCents())
        return paymentTexts::amountBeyondOwed.arg(amountText(outstanding));
    return {};
}

QString billSubtotalError(std::optional<double> amount) {
    return amount && *amount > 0 ? QString() : paymentTexts::amountAboveZero;
}

// A missing amount passes here, while billSubtotalError refuses it.
QString billExtraError(std::optional<double> amount) {
    return amount && *amount < 0 ? paymentTexts::amountNotNegative : QString();
}

QString dollarsText(double amount) {
    return paymentTexts::money.arg(amountText(amount));
}

QString statusWords(const QString& status) {
    QString words = status;
    return words.replace(QLatin1Char('_'), QLatin1Char(' '));
}

QColor paymentStatusColor(const QString& status) {
    // Built once, because the history table asks for a colour each time it paints a status badge.
    static const QList<StatusLook> looks{
        {QStringLiteral("Pending"), QColor(0xF5, 0x9E, 0x0B), {}},
        {QStringLiteral("Scheduled"), QColor(0x3B, 0x82, 0xF6), {}},
        {QStringLiteral("Completed"), QColor(0x10, 0xB9, 0x81), {}},
        {QStringLiteral("Failed"), QColor(0xEF, 0x44, 0x44), {}}};
    return lookUpStatus(status, looks, QColor(0x3B, 0x82, 0xF6)).color;
}

} // namespace kiv
