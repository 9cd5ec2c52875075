/*
 * Puts ready-made bills, payments, orders and suppliers into a container, opens the bills and
 * payments page over them in a window, and reads back what the tiles, table cells, toasts and
 * dialogs show. HeldPaymentsPage does the set-up in a fixed order: states first, then the page,
 * then the window is shown, since the visibility checks need a shown window. A test can hold
 * another state in the same container later and look at the page again without building a new one.
 * Amounts owed are derived from total and paid, so the expected texts follow from the numbers
 * given to heldBill.
 */
#include "HeldProcurementStates.h"

#include "core/theme/SnackBar.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/AppComboBox.h"
#include "core/widgets/FieldDialog.h"
#include "core/widgets/MetricTile.h"
#include "core/widgets/StickyResizableTable.h"
#include "features/procurement/presentation/payments/SupplierPaymentsScreen.h"
#include "features/procurement/presentation/payments/SupplierPaymentsTexts.h"

#include <QAbstractItemModelTester>
#include <QTest>

using namespace kiv;
using namespace kiv::testing;
namespace heldTexts = kiv::supplier_payments;

namespace {

// Taken once, so that the due dates and payment dates of all tests count from the same moment.
const QDateTime heldNow = QDateTime::currentDateTimeUtc();

// dueInDays counts from heldNow, and a negative number gives a date already past: -1 is this time
// yesterday. The amount still owed is not given but follows from total and paid, as 80 and 30
// leave 50.
SupplierBill heldBill(const QString& id, const QString& status, double total, double paid,
                      int dueInDays) {
    return SupplierBill{.id = id,
                        .billNumber = "BILL-" + id,
                        .supplierInvoiceNumber = "INV-" + id,
                        .supplierId = "sup-1",
                        .currencyCode = "USD",
                        .matchStatus = "not_matched",
                        .status = status,
                        .dueDate = heldNow.addDays(dueInDays),
                        .totalAmount = total,
                        .paidAmount = paid};
}

// A bills and payments page over held states, in a window.
struct HeldPaymentsPage {
    // Declared before the window and so destroyed after it: the page, a child of the window, still
    // has its container while it is taken down.
    state::ProviderContainer container;
    QWidget window;
    SupplierPaymentsScreen* page = nullptr;

    HeldPaymentsPage(ProcurementState procurement, SupplierPaymentState payments) {
        // The general states go in first, the test's own after them, and all of them before the
        // page is built, so that its first look finds them.
        holdProcurementStates(container);
        holdProcurement(container, std::move(procurement));
        holdSupplierPayments(container, std::move(payments));
        window.resize(1440, 900);
        page = new SupplierPaymentsScreen(container, &window);
        // No layout fits the page to the window, so it gets the window's size by hand.
        page->resize(window.size());
        // A widget is visible only when its ancestors are shown too, so shown() would give null
        // for everything without this call.
        window.show();
    }
    // Gives an empty text both when the window has no snack bar host and when no message is up, so
    // a compare with the expected text simply fails.
    QString toast() {
        SnackBarHost* host = SnackBarHost::of(&window);
        return host && host->current() ? host->current()->message() : QString();
    }
    // Needs a tile of that name in the window; unlike shown(), it has no answer for a missing one.
    QString tile(const QString& name) {
        return window.findChild<MetricTile*>(name)->content().value;
    }
    // Null stands both for a widget that does not exist and for one that is hidden, so one QVERIFY
    // covers both.
    QWidget* shown(const QString& name) {
        auto* widget = window.findChild<QWidget*>(name);
        return widget && widget->isVisible() ? widget : nullptr;
    }
};

} // namespace

class TestSupplierPaymentsScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void billsWithTheirActionsAndMarks() {
        ProcurementState procurement;
        procurement.suppliers.append(Supplier{.id = "sup-1", .name = "Northwind"});
        procurement.purchaseOrders.append(
            PurchaseOrder{.id = "po-9", .orderNumber = "PO-9", .status = "Received"});
        SupplierPaymentState payments;
        // Owed are 100, 50, 50, 10 and 0. Bills c, d and e are past their due date, but e is paid
        // in full.
        payments.bills = {heldBill("a", "draft", 100, 0, 5),
                          heldBill("b", "pending_approval", 50, 0, 5),
                          heldBill("c", "approved", 80, 30, -1),
                          heldBill("d", "on_hold", 10, 0, -2), heldBill("e", "paid", 70, 70, -1)};
        // p1 names an order and a known supplier. p2 has no order, a supplier id that matches none
        // and an empty reference, so its cells must fall back to their standing texts.
        payments.payments = {SupplierPayment{.id = "p1",
                                             .paymentNumber = "PMT-1",
                                             .supplierId = "sup-1",
                                             .purchaseOrderId = "po-9",
                                             .amount = 40,
                                             .status = "Completed",
                                             .method = "Cash",
                                             .paymentDate = heldNow},
                             SupplierPayment{.id = "p2",
                                             .paymentNumber = "PMT-2",
                                             .supplierId = "gone",
                                             .amount = 15,
                                             .status = "Reversed",
                                             .method = "Card",
                                             .paymentDate = heldNow,
                                             .reference = ""}};
        HeldPaymentsPage p(procurement, payments);
        // Both testers stay attached for the whole test, so they also watch the models when the
        // supplier list changes at the end. In QtTest mode a broken model rule counts as a test
        // failure.
        QAbstractItemModelTester bills(p.page->billsTable()->model(),
                                       QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester history(p.page->paymentsTable()->model(),
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
        // 100 + 50 + (80 - 30) + 10 + 0 = 210: what is owed, not what was billed.
        QCOMPARE(p.tile(heldTexts::totalTile), QStringLiteral("$210.00"));
        // Only p1 counts; the reversed 15 of p2 is left out.
        QCOMPARE(p.tile(heldTexts::completedTile), QStringLiteral("$40.00"));
        // 50 from c and 10 from d. A bill on hold still counts as overdue, and e adds nothing.
        QCOMPARE(p.tile(heldTexts::overdueTile), QStringLiteral("$60.00"));

        const QList<SupplierBill>& rows = p.page->billsTable()->rows();
        QCOMPARE(rows.size(), 5);
        QStringList actions;
        QList<bool> overdue;
        const QColor red(0xEF, 0x44, 0x44);
        for (int r = 0; r < int(rows.size()); ++r) {
            // Columns are addressed by position: 7 is the action, 2 the due date and 6, further
            // down, the status. Moving a column in the table means changing these numbers.
            const TableCell cell = p.page->billsTable()->columns().at(7).cellBuilder(rows[r]);
            actions << cell.displayText();
            const TableCell due = p.page->billsTable()->columns().at(2).cellBuilder(rows[r]);
            overdue << (due.style().color == red);
        }
        // Only the draft and the bill waiting for approval have an action here; approved, on hold
        // and paid give an empty text.
        QCOMPARE(actions, (QStringList{heldTexts::submit, heldTexts::approve, "", "", ""}));
        QCOMPARE(overdue, (QList<bool>{false, false, true, true, false}));
        const TableCell status = p.page->billsTable()->columns().at(6).cellBuilder(rows[3]);
        QCOMPARE(status.text(), QStringLiteral("on hold"));

        const QList<SupplierPayment>& paid = p.page->paymentsTable()->rows();
        const auto cellText = [&](int row, int column) {
            return p.page->paymentsTable()->columns().at(column).cellBuilder(paid[row]).text();
        };
        QCOMPARE(cellText(0, 1), QStringLiteral("PO-9"));
        QCOMPARE(cellText(0, 2), QStringLiteral("Northwind"));
        QCOMPARE(cellText(1, 1), heldTexts::allocatedBills);
        QCOMPARE(cellText(1, 2), heldTexts::unknownSupplier);
        QCOMPARE(cellText(1, 7), heldTexts::noReference);
        // A supplier that arrives later is named at once.
        procurement.suppliers.append(Supplier{.id = "gone", .name = "Late Arrival"});
        // The page was given a copy, so the local state still holds Northwind and the new one
        // differs by a single supplier.
        holdProcurement(p.container, procurement);
        QCOMPARE(p.page->paymentsTable()->model()->index(1, 2).data().toString(),
                 QStringLiteral("Late Arrival"));
    }

    void emptyListsAndNothingEligible() {
        ProcurementState procurement;
        procurement.purchaseOrders.append(
            PurchaseOrder{.id = "po-1", .orderNumber = "PO-1", .status = "Draft"});
        SupplierPaymentState payments;
        // Partially paid by its status, yet 100 of 100 is paid: nothing is left to pay, so it must
        // not be offered for payment.
        payments.bills = {heldBill("b", "partially_paid", 100, 100, 5)};
        HeldPaymentsPage p(procurement, payments);
        QVERIFY(p.shown(heldTexts::paymentsEmpty));
        p.page->newBill();
        QCOMPARE(p.toast(), heldTexts::noEligibleOrder);
        // The toast stands in place of the dialog, which must not open with nothing to choose
        // from.
        QVERIFY(!p.page->openDialog());
        p.page->recordPayment();
        QCOMPARE(p.toast(), heldTexts::noPayableBill);
        QVERIFY(!p.page->openDialog());

        // Each call replaces the whole payment state, so the bill above is gone and the page has
        // to follow from empty to loading to failed.
        holdSupplierPayments(p.container, SupplierPaymentState{});
        QVERIFY(p.shown(heldTexts::billsEmpty));
        holdSupplierPayments(p.container, SupplierPaymentState{.isLoading = true});
        QVERIFY(p.shown(heldTexts::billsLoading));
        holdSupplierPayments(p.container, SupplierPaymentState{.error = "Resting."});
        QVERIFY(p.shown(heldTexts::errorStrip));
    }

    // Choosing another order or bill puts its amount in the dialog; other fields keep theirs.
    void dialogsFollowTheirChoice() {
        ProcurementState procurement;
        // Both statuses can be billed, unlike the draft order of the test before. The amounts are
        // 2 x 5 = 10.00 and 3 x 7.5 = 22.50.
        procurement.purchaseOrders = {PurchaseOrder{.id = "po-1",
                                                    .orderNumber = "PO-1",
                                                    .items = {{.quantity = 2, .unitCost = 5}},
                                                    .status = "Sent"},
                                      PurchaseOrder{.id = "po-2",
                                                    .orderNumber = "PO-2",
                                                    .items = {{.quantity = 3, .unitCost = 7.5}},
                                                    .status = "Partially Received"}};
        SupplierPaymentState payments;
        payments.bills = {heldBill("a", "approved", 100, 0, 5),
                          heldBill("c", "partially_paid", 80, 30.25, 5)};
        HeldPaymentsPage p(procurement, payments);
        p.page->newBill();
        FieldDialog* bill = p.page->openDialog();
        QVERIFY(bill);
        auto* subtotal = bill->findChild<QLineEdit*>(heldTexts::subtotalField);
        auto* tax = bill->findChild<QLineEdit*>(heldTexts::taxField);
        QCOMPARE(subtotal->text(), QStringLiteral("10.00"));
        // Stands for the user's own entry, which must survive the change of order below.
        tax->setText("4");
        bill->findChild<AppComboBox*>(heldTexts::orderBox)->setCurrentIndex(1);
        QCOMPARE(subtotal->text(), QStringLiteral("22.50"));
        QCOMPARE(tax->text(), QStringLiteral("4"));
        bill->finish(false);
        // The dialog may go only once the event loop runs, so this waits for it. Otherwise the
        // next openDialog() could still return the bill dialog.
        QTRY_VERIFY(!p.page->openDialog());

        p.page->recordPayment();
        FieldDialog* payment = p.page->openDialog();
        QVERIFY(payment);
        auto* choice = payment->findChild<AppComboBox*>(heldTexts::billBox);
        // 80 - 30.25 = 49.75: the entry shows what is still owed, and choosing it puts the same
        // amount in the field.
        QCOMPARE(choice->itemText(1), QStringLiteral("BILL-c • USD 49.75"));
        choice->setCurrentIndex(1);
        QCOMPARE(payment->findChild<QLineEdit*>(heldTexts::amountField)->text(),
                 QStringLiteral("49.75"));
        // The amount filled in by the choice passes the dialog's field checks as it stands.
        QVERIFY(payment->fieldsHold());
    }
};

QTEST_MAIN(TestSupplierPaymentsScreen)
#include "TestSupplierPaymentsScreen.moc"
