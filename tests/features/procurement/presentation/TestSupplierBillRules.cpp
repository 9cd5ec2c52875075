/*
 * Checks the rules for supplier bills and payments as plain functions: the action a bill's status
 * offers, the errors for typed amounts, the payables totals, which bills can be paid and which
 * orders billed, and the texts and colours shown. Typed amounts pass through parseDecimal first,
 * so the tables cover parsing and rule together. Bills are built around one fixed moment, which is
 * also handed to the summary, so results do not depend on the day the tests run.
 */
#include "core/utils/DecimalText.h"
#include "features/procurement/presentation/payments/SupplierBillRules.h"
#include "features/procurement/presentation/payments/SupplierPaymentsTexts.h"

#include <QTest>

using namespace kiv;
namespace ruleTexts = kiv::supplier_payments;

namespace {

const QDateTime ruleNow(QDate(2026, 3, 8), QTime(12, 0), Qt::UTC);

// dueInDays counts from ruleNow, so -1 gives a due date of 7 March 2026 at noon, already overdue,
// and 10 gives one still ahead.
SupplierBill ruleBill(const QString& id, const QString& status, double total, double paid,
                      int dueInDays) {
    return SupplierBill{.id = id,
                        .billNumber = "BILL-" + id,
                        .supplierId = "s1",
                        .currencyCode = "USD",
                        .status = status,
                        .dueDate = ruleNow.addDays(dueInDays),
                        .totalAmount = total,
                        .paidAmount = paid};
}

// Keeps the order of the bills, so comparing the ids also checks the sequence a filter returns.
QStringList billIdsOf(const QList<SupplierBill>& bills) {
    QStringList ids;
    for (const SupplierBill& bill : bills)
        ids << bill.id;
    return ids;
}

} // namespace

class TestSupplierBillRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void actionPerStatus_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("action"); // the word sent; empty: no button
        QTest::newRow("draft") << "draft"
                               << "submit";
        QTest::newRow("awaiting approval") << "pending_approval"
                                           << "approve";
        QTest::newRow("approved") << "approved"
                                  << "";
        QTest::newRow("partially paid") << "partially_paid"
                                        << "";
        QTest::newRow("paid") << "paid"
                              << "";
        QTest::newRow("unknown status") << "on_hold"
                                        << "";
        // Bill statuses are matched by exact case, so "Draft" offers no action where "draft"
        // offers submit.
        QTest::newRow("case differs") << "Draft"
                                      << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void actionPerStatus() {
        QFETCH(QString, status);
        QFETCH(QString, action);
        const std::optional<BillAction> offered = billActionFor(status);
        // No action is turned into an empty QString, which equals the "" in the table because Qt
        // treats null and empty strings as equal in a comparison.
        QCOMPARE(offered ? billActionWord(*offered) : QString(), action);
    }

    void paymentAmount_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("outstanding");
        QTest::addColumn<QString>("error");
        // Zero, negative and unreadable amounts share this one message; only an amount above what
        // is owed gets the other, which names the outstanding sum.
        const QString aboveZero = ruleTexts::amountAboveZero;
        QTest::newRow("the whole outstanding") << "443.00" << 443.0 << "";
        QTest::newRow("a part") << "0.01" << 443.0 << "";
        QTest::newRow("a cent beyond")
            << "443.01" << 443.0 << ruleTexts::amountBeyondOwed.arg("443.00");
        // Exponent notation is read as a number, so this gives the message about owing less, not
        // the one for unreadable text.
        QTest::newRow("far beyond") << "1e9" << 443.0 << ruleTexts::amountBeyondOwed.arg("443.00");
        // The outstanding amount can carry a tail beyond the cents from earlier sums; paying it as
        // displayed, 129.60, must still be accepted.
        QTest::newRow("rounding of the outstanding") << "129.60" << 129.6000000001 << "";
        QTest::newRow("zero") << "0" << 443.0 << aboveZero;
        QTest::newRow("negative") << "-5" << 443.0 << aboveZero;
        QTest::newRow("letters") << "abc" << 443.0 << aboveZero;
        QTest::newRow("empty") << "" << 443.0 << aboveZero;
        QTest::newRow("decimal comma") << "12,5" << 443.0 << aboveZero;
        // Comparisons such as amount <= 0 are false for NaN, so a plain range test would let it
        // through; it has to end in the message for unreadable text.
        QTest::newRow("not a number") << "nan" << 443.0 << aboveZero;
    }
    void paymentAmount() {
        QFETCH(QString, typed);
        QFETCH(double, outstanding);
        QFETCH(QString, error);
        QCOMPARE(paymentAmountError(parseDecimal(typed), outstanding), error);
    }

    void billAmounts_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("subtotalError");
        QTest::addColumn<QString>("extraError"); // tax and freight
        QTest::newRow("positive") << "12.5"
                                  << ""
                                  << "";
        // A subtotal must be above zero, while tax and freight may be zero and only fail when
        // negative.
        QTest::newRow("zero") << "0" << ruleTexts::amountAboveZero << "";
        QTest::newRow("negative") << "-1" << ruleTexts::amountAboveZero
                                  << ruleTexts::amountNotNegative;
        // Unreadable text counts as 0, which is an error for the subtotal but acceptable for tax
        // and freight.
        QTest::newRow("letters count as nothing") << "abc" << ruleTexts::amountAboveZero << "";
    }
    void billAmounts() {
        QFETCH(QString, typed);
        QFETCH(QString, subtotalError);
        QFETCH(QString, extraError);
        QCOMPARE(billSubtotalError(parseDecimal(typed)), subtotalError);
        QCOMPARE(billExtraError(parseDecimal(typed)), extraError);
    }

    void summary() {
        const QList<SupplierBill> bills{
            ruleBill("draft", "draft", 100, 0, 10),         // counts in full
            ruleBill("late", "approved", 80, 30, -1),       // overdue, 50 owed
            ruleBill("late-paid", "paid", 70, 70, -1),      // overdue date, nothing owed
            ruleBill("euro", "partially_paid", 10, 5, -3)}; // another currency adds as it is
        const QList<SupplierPayment> payments{
            SupplierPayment{.id = "p1", .amount = 40, .status = "Completed"},
            SupplierPayment{.id = "p2", .amount = 15, .status = "Pending"},
            SupplierPayment{.id = "p3", .amount = 5, .status = "completed"}};
        // Payables add what is still owed: 100 + 50 + 0 + 5 = 155. Of these, the three bills due
        // before ruleNow make up 50 + 0 + 5 = 55.
        const PayablesSummary summary = payablesSummary(bills, payments, ruleNow);
        QCOMPARE(summary.totalPayables, 155.0);
        // Only p1 counts. The status is matched by exact case, so the 5 marked "completed" is left
        // out along with the pending 15.
        QCOMPARE(summary.completedPayments, 40.0);
        QCOMPARE(summary.overduePayables, 55.0);
        // With no bills or payments, the summary equals a default one.
        QCOMPARE(payablesSummary({}, {}, ruleNow), PayablesSummary{});
    }

    void payableAndBillable() {
        const QList<SupplierBill> bills{ruleBill("a", "approved", 100, 0, 5),
                                        ruleBill("b", "partially_paid", 100, 100, 5),
                                        ruleBill("c", "partially_paid", 100, 40, 5),
                                        ruleBill("d", "draft", 100, 0, 5),
                                        ruleBill("e", "pending_approval", 10, 0, 5),
                                        ruleBill("f", "paid", 10, 10, 5),
                                        ruleBill("g", "approved", 0, 0, 5)};
        // A bill is payable when it is approved or partially paid and something is still owed: a
        // owes 100 and c owes 60. b is paid up in spite of its status, and g has a total of 0.
        QCOMPARE(billIdsOf(payableBills(bills)), (QStringList{"a", "c"}));

        QList<PurchaseOrder> orders;
        // The status doubles as the id, so the result reads as the list of statuses that let an
        // order be billed. Case matters here too: "Sent" passes and "sent" does not.
        for (const QString status :
             {"Draft", "Sent", "Approved", "Partially Received", "Received", "Cancelled", "sent"})
            orders.append(PurchaseOrder{.id = status, .status = status});
        QStringList billable;
        for (const PurchaseOrder& order : billableOrders(orders))
            billable << order.id;
        QCOMPARE(billable, (QStringList{"Sent", "Partially Received", "Received"}));
    }

    // The formatters already run here, while the rows are filled, so the test slot only compares
    // two strings.
    void texts_data() {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("expected");
        QTest::newRow("dollars") << dollarsText(1234.5) << "$1234.50";
        QTest::newRow("no dollars") << dollarsText(0) << "$0.00";
        QTest::newRow("status words") << statusWords("pending_approval") << "pending approval";
    }
    void texts() {
        QFETCH(QString, shown);
        QFETCH(QString, expected);
        QCOMPARE(shown, expected);
    }

    void chipColours_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("pending") << "Pending" << QColor(0xF5, 0x9E, 0x0B);
        QTest::newRow("scheduled") << "Scheduled" << QColor(0x3B, 0x82, 0xF6);
        QTest::newRow("completed") << "Completed" << QColor(0x10, 0xB9, 0x81);
        QTest::newRow("failed") << "Failed" << QColor(0xEF, 0x44, 0x44);
        // A status the function does not know gets the same colour as "Scheduled".
        QTest::newRow("other word") << "Reversed" << QColor(0x3B, 0x82, 0xF6);
    }
    void chipColours() {
        QFETCH(QString, status);
        QFETCH(QColor, colour);
        QCOMPARE(paymentStatusColor(status), colour);
    }
};

// QColor is a plain value that needs no running GUI application, so the colour checks work in this
// setup too.
QTEST_GUILESS_MAIN(TestSupplierBillRules)
#include "TestSupplierBillRules.moc"
