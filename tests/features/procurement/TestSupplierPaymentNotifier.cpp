#include "ProcurementTestSupport.h"

#include "features/procurement/data/SupplierPaymentNotifier.h"

#include <QFloat16>
#include <QTest>

using namespace kiv;
using namespace kiv::testing;
using standin::StandInFault;

namespace {

const QString billsPath = SupplierPaymentNotifier::billsPath;
const QString paymentsPath = SupplierPaymentNotifier::paymentsPath;

// Signed in to Central Store with bills and payments loaded.
struct PaymentFixture : ProcurementFixture {
    // Asking for the notifier sets off the first load, and the wait runs the event loop until
    // isLoading drops. The outcome is kept in paymentsLoaded for the test to verify, because a
    // QVERIFY that fails in a constructor could not end the test function. It tells that loading
    // ended, not that it succeeded.
    PaymentFixture() {
        payments = &supplierPaymentProvider.notifier(container);
        paymentsLoaded = QTest::qWaitFor([this] { return !paymentState().isLoading; });
    }
    const SupplierPaymentState& paymentState() { return container.read(supplierPaymentProvider); }
    // Looks the bill up afresh in the current state and returns a copy, so a test has to call it
    // again after a write to see the new status or paid amount. The result is empty when no bill
    // has that invoice number; tests that dereference it directly depend on the number being
    // listed.
    std::optional<SupplierBill> bill(const QString& invoice) {
        for (const SupplierBill& bill : paymentState().bills) {
            if (bill.supplierInvoiceNumber == invoice)
                return bill;
        }
        return std::nullopt;
    }

    // Borrowed from the container, which owns the notifier; it must not be deleted here.
    SupplierPaymentNotifier* payments = nullptr;
    bool paymentsLoaded = false;
};

} // namespace

class TestSupplierPaymentNotifier : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loadsBothLists() {
        PaymentFixture f;
        QVERIFY(f.started && f.paymentsLoaded);
        const SupplierPaymentState& state = f.paymentState();
        QCOMPARE(state.bills.size(), 5);
        QCOMPARE(state.payments.size(), 2);
        QVERIFY(!state.error);
        QCOMPARE(state.payments.first().status, QStringLiteral("Completed"));
        // The two invoices stand on either side of the overdue rule, so a rule that gave one
        // answer for all bills would fail here.
        QVERIFY(f.bill("FAB-77120")->isOverdue());
        QVERIFY(!f.bill("NW-INV-20931")->isOverdue());
    }

    // No sample payments: an unreachable payment list shows empty with the load error, and
    // the bills, which did load, are listed all the same.
    void unreachableFromTheStart() {
        // PaymentFixture would not do here: its constructor already loads both lists, which leaves
        // no moment to set the fault before the first request.
        ContinuityFixture f;
        f.signIn();
        f.server.addFault("GET", paymentsPath, StandInFault::drop().persistent());
        supplierPaymentProvider.notifier(f.container);
        // Read before the event loop has turned again, so this is the state the notifier starts
        // with, ahead of any answer.
        QCOMPARE(f.container.read(supplierPaymentProvider).payments.size(), 0);
        QTRY_VERIFY(!f.container.read(supplierPaymentProvider).isLoading);
        const SupplierPaymentState& state = f.container.read(supplierPaymentProvider);
        QCOMPARE(state.payments.size(), 0);
        QCOMPARE(state.bills.size(), 5);
        QCOMPARE(state.error, std::optional(SupplierPaymentNotifier::loadError));
    }

    // Four faults for each of the two lists, eight rows in all. An empty message means that the
    // test expects the notifier's own loadError; otherwise the text given here must come through
    // unchanged.
    void failedLoadKeepsBothLists_data() {
        QTest::addColumn<QString>("list"); // the list whose request fails
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        for (const char* list : {"bills", "payments"}) {
            QTest::addRow("%s unreachable", list) << list << "unreachable"
                                                  << "";
            QTest::addRow("%s refused with text", list) << list << "text refusal"
                                                        << "The list is resting.";
            QTest::addRow("%s malformed", list) << list << "malformed json"
                                                << "";
            QTest::addRow("%s with a broken record", list) << list << "broken record"
                                                           << "";
        }
    }
    void failedLoadKeepsBothLists() {
        QFETCH(QString, list);
        QFETCH(QString, fault);
        QFETCH(QString, message);
        PaymentFixture f;
        QVERIFY(f.paymentsLoaded);
        // A copy, not a reference, so that the refresh below cannot change what the result is
        // compared with.
        const SupplierPaymentState before = f.paymentState();
        const QString path = list == u"bills" ? billsPath : paymentsPath;
        // Takes the real list and removes one field from its first record, so the answer is still
        // valid JSON and the other records are intact. The expected result is the same as for a
        // list that did not arrive: one bad record rejects the answer as a whole instead of
        // showing a shortened list.
        if (fault == u"broken record") {
            standin::Json records = runToEnd(f.client()->get(path)).body;
            records[0].erase(list == u"bills" ? "invoiceDate" : "method");
            answerList(f.server, path, records);
        } else {
            applyLoadFault(f.server, path, fault);
        }
        runToEnd(f.payments->refresh());
        // Compares the state as a whole: a failure in one list may change neither that list nor
        // the other, and has to show in error.
        QCOMPARE(f.paymentState(),
                 (SupplierPaymentState{
                     .payments = before.payments,
                     .bills = before.bills,
                     .error = message.isEmpty() ? SupplierPaymentNotifier::loadError : message}));
    }

    void bothRequestsGoOutTogether() {
        PaymentFixture f;
        QVERIFY(f.paymentsLoaded);
        f.server.addFault("GET", billsPath, StandInFault::delay(300));
        // Forgets the requests of the fixture's first load; otherwise the payments count would
        // already be above zero before the refresh.
        f.server.clearRequests();
        // The refresh is held instead of being run to its end at once, so the test can look at the
        // state midway. It is moved into runToEnd afterwards to let it finish.
        auto refresh = f.payments->refresh();
        // The payments request is out while the bills answer is still delayed.
        QTRY_COMPARE(f.requestCount("GET", paymentsPath), 1);
        QVERIFY(f.paymentState().isLoading);
        runToEnd(std::move(refresh));
        QVERIFY(!f.paymentState().isLoading);
    }

    // A bill created, submitted, approved and paid.
    void billToPayment() {
        PaymentFixture f;
        QVERIFY(f.loaded && f.paymentsLoaded);
        const PurchaseOrder order = *f.order("PO-2026-0042");
        // Notes are left out on purpose: the body checked below has to carry them as an explicit
        // null.
        const SupplierBillDraft draft{.currencyCode = "USD",
                                      .freightAmount = 0,
                                      .invoiceDate = QDateTime::currentDateTime(),
                                      .purchaseOrderId = order.id,
                                      .subtotal = 250,
                                      .supplierId = order.supplierId,
                                      .supplierInvoiceNumber = "NW-INV-30001",
                                      .taxAmount = 0};
        QVERIFY(runToEnd(f.payments->createBill(draft)));
        const standin::Json body = f.lastBody("POST", billsPath);
        // Amounts travel as decimal strings with at least one decimal place, so 250 is sent as
        // "250.0" and 0 as "0.0".
        QCOMPARE(body.at("subtotal"), standin::Json("250.0"));
        QCOMPARE(body.at("taxAmount"), standin::Json("0.0"));
        QCOMPARE(body.at("freightAmount"), standin::Json("0.0"));
        QCOMPARE(body.at("notes"), standin::Json());
        // No wait is needed: by the time createBill has ended, the new bill is already in the
        // state.
        SupplierBill bill = *f.bill("NW-INV-30001");
        QCOMPARE(bill.status, QStringLiteral("draft"));
        // Subtotal 250 plus tax 0 plus freight 0.
        QCOMPARE(bill.totalAmount, 250.0);

        // Paying before approval is refused.
        const SupplierPaymentDraft payment{.amount = 120.5,
                                           .billId = bill.id,
                                           .method = "Bank Transfer",
                                           .paymentDate = QDateTime::currentDateTime(),
                                           .reference = "TRX-REF-90001",
                                           .supplierId = order.supplierId};
        QVERIFY(!runToEnd(f.payments->createPayment(payment)));
        // A draft cannot skip a step: approve is refused until submit has moved the bill to
        // pending_approval.
        QCOMPARE(runToEnd(f.payments->transitionBill(bill.id, "approve")), false);
        QVERIFY(runToEnd(f.payments->transitionBill(bill.id, "submit")));
        QCOMPARE(f.bill("NW-INV-30001")->status, QStringLiteral("pending_approval"));
        QVERIFY(runToEnd(f.payments->transitionBill(bill.id, "approve")));
        QCOMPARE(f.bill("NW-INV-30001")->status, QStringLiteral("approved"));

        // The very draft that was refused above now goes through, which shows that the bill's
        // status was the obstacle and not the payment's own data.
        QVERIFY(runToEnd(f.payments->createPayment(payment)));
        const standin::Json paid = f.lastBody("POST", paymentsPath);
        // The draft names a single bill, but the request carries a list of allocations, here one
        // entry with the full amount. Comparing the dumped text also fixes the order of the keys
        // and the amount being a string.
        QCOMPARE(paid.at("allocations").dump(),
                 (R"([{"billId":")" + bill.id.toStdString() + R"(","amount":"120.5"}])"));
        bill = *f.bill("NW-INV-30001");
        // 120.5 of 250 is paid, which leaves 129.5 open and makes the bill partially_paid.
        QCOMPARE(bill.paidAmount, 120.5);
        QCOMPARE(bill.status, QStringLiteral("partially_paid"));
        // Two sample payments and the new one, which is expected at the end of the list.
        QCOMPARE(f.paymentState().payments.size(), 3);
        QCOMPARE(f.paymentState().payments.last().status, QStringLiteral("Completed"));

        SupplierPaymentDraft rest = payment;
        // Exactly the open remainder: 120.5 + 129.5 = 250, so the status must turn to paid.
        rest.amount = 129.5;
        // A payment without a reference sends the key with null instead of leaving it out.
        rest.reference.reset();
        QVERIFY(runToEnd(f.payments->createPayment(rest)));
        QCOMPARE(f.bill("NW-INV-30001")->status, QStringLiteral("paid"));
        QCOMPARE(f.lastBody("POST", paymentsPath).at("reference"), standin::Json());
        // The same payment once more. The bill is now paid, so the refusal is about its status,
        // and its text must reach the caller in failure.
        const WriteOutcome overpaid = runToEnd(f.payments->createPayment(rest)); // nothing left
        QVERIFY(!overpaid);
        QCOMPARE(overpaid.failure, QStringLiteral("Only an approved bill can be paid."));
    }

    // The service recorded the payment but its answer cannot be read: a success, shown by the
    // reload, so nobody pays the bill a second time.
    void paymentWithAnUnreadableAnswerIsRecordedOnce() {
        PaymentFixture f;
        QVERIFY(f.loaded && f.paymentsLoaded);
        // Holds a copy of the last bill in the list that can take a payment, since its old paid
        // amount is still needed after the state has been replaced.
        std::optional<SupplierBill> approved; // open for payment
        for (const SupplierBill& bill : f.paymentState().bills) {
            if (bill.status == u"approved" || bill.status == u"partially_paid")
                approved = bill;
        }
        QVERIFY(approved);
        const qsizetype before = f.paymentState().payments.size();
        f.server.addFault("POST", paymentsPath, StandInFault::malformedAnswer());
        QVERIFY(runToEnd(f.payments->createPayment({.amount = 1,
                                                    .billId = approved->id,
                                                    .method = "Cheque",
                                                    .paymentDate = QDateTime::currentDateTime(),
                                                    .supplierId = approved->supplierId})));
        // One request means that the unreadable answer did not lead to a second attempt, which
        // could have recorded the payment twice.
        QCOMPARE(f.requestCount("POST", paymentsPath), 1);
        QCOMPARE(f.paymentState().payments.size(), before + 1);
        // The paid amount grows by exactly the 1 that was sent, so the bills were brought up to
        // date along with the payments.
        QCOMPARE(f.bill(approved->supplierInvoiceNumber)->paidAmount, approved->paidAmount + 1);
    }

    // The sent column tells whether a request may reach the server. Values that cannot be written
    // as an amount or a date are refused before that, while the unreachable case fails on the way.
    void writesThatFail_data() {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<bool>("sent");
        QTest::newRow("bill subtotal not a number") << "nan subtotal" << false;
        QTest::newRow("bill without invoice date") << "no date" << false;
        QTest::newRow("bill unreachable") << "unreachable" << true;
        QTest::newRow("payment amount infinite") << "infinite payment" << false;
    }
    void writesThatFail() {
        QFETCH(QString, scenario);
        QFETCH(bool, sent);
        PaymentFixture f;
        QVERIFY(f.paymentsLoaded);
        const SupplierPaymentState before = f.paymentState();
        // Counts the loads so far, so that the check at the end can show that a failed write does
        // not load the lists again.
        const int loads = f.requestCount("GET", billsPath);
        // A complete draft; each bill scenario below spoils one thing about it. A scenario name
        // that matched none of them would leave it valid, and the expected failure would not come.
        SupplierBillDraft bill{.currencyCode = "USD",
                               .invoiceDate = QDateTime::currentDateTime(),
                               .purchaseOrderId = f.order("PO-2026-0042")->id,
                               .subtotal = 10,
                               .supplierId = f.order("PO-2026-0042")->supplierId,
                               .supplierInvoiceNumber = "X-1"};
        bool result = true;
        if (scenario == u"infinite payment") {
            result = runToEnd(f.payments->createPayment(
                                  {.amount = qInf(),
                                   .billId = f.paymentState().bills.first().id,
                                   .method = "Cheque",
                                   .paymentDate = QDateTime::currentDateTime(),
                                   .supplierId = f.paymentState().bills.first().supplierId}))
                         .accepted;
        } else {
            if (scenario == u"nan subtotal")
                bill.subtotal = qQNaN();
            if (scenario == u"no date")
                bill.invoiceDate = QDateTime();
            if (scenario == u"unreachable")
                f.server.addFault("POST", billsPath, StandInFault::drop().persistent());
            result = runToEnd(f.payments->createBill(bill)).accepted;
        }
        QCOMPARE(result, false);
        // Compares only whether anything was sent, not how often, so the number of attempts for an
        // unreachable server is left open.
        QCOMPARE(f.requestCount("POST", billsPath) + f.requestCount("POST", paymentsPath) > 0,
                 sent);
        QCOMPARE(f.requestCount("GET", billsPath), loads);
        // The failure is reported through the returned outcome alone: neither the lists nor the
        // error in the state may change.
        QCOMPARE(f.paymentState(), before);
    }
};

// The notifier needs an event loop but no widgets, so a core application without a display is
// enough.
QTEST_GUILESS_MAIN(TestSupplierPaymentNotifier)
#include "TestSupplierPaymentNotifier.moc"
