/*
 * Drives the requisition and goods receipt notifiers against a test server and checks both the
 * state they publish and the requests they send. RequestFixture adds a loaded requisition notifier
 * to the procurement fixture, and tests verify its flags before relying on the data. Load tests
 * first let a list arrive, then break the next answer and refresh, expecting the old records to
 * stay beside an error. The conversion test also uses the order notifier, as both work on the same
 * requisition.
 */
#include "ProcurementTestSupport.h"

#include "features/procurement/data/PurchaseRequestNotifier.h"

#include <QFloat16>
#include <QTest>

using namespace kiv;
using namespace kiv::testing;
using standin::StandInFault;

namespace {

const QString requisitionsPath = QStringLiteral("/api/v1/kiv/procurement/requisitions");
const QString goodsReceiptsListPath = ProcurementNotifier::goodsReceiptsPath;

// Signed in to Central Store with the requisitions loaded.
struct RequestFixture : ProcurementFixture {
    // The base fixture is built first, so the container is ready here. Asking for the notifier
    // starts the load, and qWaitFor() runs the event loop until it ends or the wait times out, in
    // which case requestsLoaded stays false.
    RequestFixture() {
        requests = &purchaseRequestProvider.notifier(container);
        requestsLoaded = QTest::qWaitFor([this] { return !requestState().isLoading; });
    }
    const PurchaseRequestState& requestState() { return container.read(purchaseRequestProvider); }
    // Returns a copy, so a test can keep a requisition while later refreshes replace the state. An
    // unknown number gives nullopt, and the tests dereference the result directly only for seeded
    // numbers.
    std::optional<PurchaseRequest> request(const QString& number) {
        for (const PurchaseRequest& request : requestState().requests) {
            if (request.requestNumber == number)
                return request;
        }
        return std::nullopt;
    }

    // Points at the notifier held through the container. The fixture does not own it and must not
    // delete it.
    PurchaseRequestNotifier* requests = nullptr;
    bool requestsLoaded = false;
};

// The first line sits in the request's own fields and further ones in additionalLines.
// estimatedCost covers the first line as a whole: 42.5 for 10 pieces is 4.25 each, and with 5 at
// 3.2 the total is 58.5.
PurchaseRequest newRequest() {
    return PurchaseRequest{
        .id = "pr-1767225600000",
        .requestNumber = "Draft",
        .department = "Warehouse",
        .costCenter = "CC-400",
        .productId = "a4000000-0000-4000-8000-000000000003",
        .quantity = 10,
        .estimatedCost = 42.5,
        .status = "Draft",
        .urgency = "Normal",
        .requiredBy = QDateTime(QDate(2026, 5, 4), QTime(8, 0), Qt::LocalTime),
        .additionalLines = {PurchaseRequestLine{.productId = "a4000000-0000-4000-8000-000000000001",
                                                .quantity = 5,
                                                .estimatedUnitCost = 3.2,
                                                .notes = "Black, 1 m"}},
    };
}

} // namespace

class TestPurchaseRequestNotifier : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loadsOnCreation() {
        RequestFixture f;
        QVERIFY(f.started && f.requestsLoaded);
        const PurchaseRequestState& state = f.requestState();
        QCOMPARE(state.requests.size(), 5);
        QVERIFY(!state.error);
        const PurchaseRequest approved = *f.request("PR-2026-0012");
        QCOMPARE(approved.status, QStringLiteral("Approved"));
        QCOMPARE(approved.additionalLines.size(), 1);
        // The first line's cost alone, 40 pieces at 4.25, although the requisition has a second
        // line.
        QCOMPARE(approved.estimatedCost, 40 * 4.25);
        QCOMPARE(f.request("PR-2026-0013")->status, QStringLiteral("Pending Approval"));
    }

    void failedLoadKeepsTheList_data() {
        // Has to come first, because it also sets up the columns that the extra row fills. An
        // empty message in a row means that the notifier's own loadError is expected.
        addLoadFaultRows();
        QTest::newRow("a requisition without lines") << "broken record"
                                                     << "";
    }
    void failedLoadKeepsTheList() {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        RequestFixture f;
        QVERIFY(f.requestsLoaded);
        const QList<PurchaseRequest> before = f.requestState().requests;
        if (fault == u"broken record") {
            // Alters one record of a real answer, so the other four remain valid. The load must
            // still fail as a whole and not show a shortened list.
            standin::Json list = runToEnd(f.client()->get(requisitionsPath)).body;
            list[2]["items"] = standin::Json::array();
            answerList(f.server, requisitionsPath, list);
        } else {
            applyLoadFault(f.server, requisitionsPath, fault);
        }
        runToEnd(f.requests->refresh());
        // Compares the complete state, so a loading flag left set after the failure would fail the
        // test too.
        QCOMPARE(f.requestState(),
                 (PurchaseRequestState{
                     .requests = before,
                     .error = message.isEmpty() ? PurchaseRequestNotifier::loadError : message}));
    }

    void createAndMoveThroughTheWorkflow() {
        RequestFixture f;
        QVERIFY(f.requestsLoaded);
        QVERIFY(runToEnd(f.requests->createRemote(newRequest())));
        const standin::Json body = f.lastBody("POST", requisitionsPath);
        // The request holds a local date and time, 8:00 on 4 May, but only the calendar date is
        // sent.
        QCOMPARE(body.at("requiredBy"), standin::Json("2026-05-04"));
        // Derived from the line's total, 42.5 divided by 10, since the service takes a cost per
        // unit.
        QCOMPARE(body.at("items")[0].at("estimatedUnitCost"), standin::Json("4.25"));
        QCOMPARE(body.at("items")[0].at("notes"), standin::Json());
        QCOMPARE(body.at("items")[1].at("notes"), standin::Json("Black, 1 m"));
        // The local id, the "Draft" number and the status stay out of the body, as the service
        // assigns them.
        QVERIFY(!body.contains("id") && !body.contains("requestNumber") &&
                !body.contains("status"));

        QCOMPARE(f.requestState().requests.size(), 6);
        const PurchaseRequest created = f.requestState().requests.last();
        QCOMPARE(created.status, QStringLiteral("Draft"));
        QCOMPARE(created.totalEstimatedCost().decimalText(), QStringLiteral("58.5"));

        // A draft cannot be approved directly. The submit that follows must still succeed, so the
        // refused step may not have moved the requisition on.
        QCOMPARE(runToEnd(f.requests->transitionRemote(created.id, "approve")), false);
        QVERIFY(runToEnd(f.requests->transitionRemote(created.id, "submit")));
        // Compares the exact text, so a missing reason has to be sent as an explicit null and not
        // left out.
        QCOMPARE(f.lastBody("POST", requisitionsPath + "/" + created.id + "/actions").dump(),
                 R"({"action":"submit","reason":null})");
        QVERIFY(runToEnd(f.requests->transitionRemote(created.id, "reject",
                                                      QStringLiteral("Rejected during review"))));
        QCOMPARE(f.requestState().requests.last().status, QStringLiteral("Rejected"));
        QCOMPARE(f.lastBody("POST", requisitionsPath + "/" + created.id + "/actions").dump(),
                 R"({"action":"reject","reason":"Rejected during review"})");
    }

    void createRefusals_data() {
        QTest::addColumn<QString>("scenario");
        // Tells whether a POST is expected to reach the server: the first two scenarios are
        // stopped in the client, the last two fail after sending.
        QTest::addColumn<bool>("sent");
        QTest::newRow("cost not a number") << "nan" << false;
        QTest::newRow("no required-by date") << "no date" << false;
        QTest::newRow("service unreachable") << "unreachable" << true;
        QTest::newRow("refused by the service") << "no department" << true;
    }
    void createRefusals() {
        QFETCH(QString, scenario);
        QFETCH(bool, sent);
        RequestFixture f;
        QVERIFY(f.requestsLoaded);
        PurchaseRequest request = newRequest();
        if (scenario == u"nan")
            request.estimatedCost = qQNaN();
        if (scenario == u"no date")
            request.requiredBy = QDateTime();
        if (scenario == u"no department")
            request.department = "  ";
        // Persistent, so that a repeated attempt would be dropped as well and could not turn the
        // failure into a success.
        if (scenario == u"unreachable")
            f.server.addFault("POST", requisitionsPath, StandInFault::drop().persistent());
        // Taken after the initial load, so the later comparison counts only what createRemote()
        // causes.
        const int loads = f.requestCount("GET", requisitionsPath);
        QCOMPARE(runToEnd(f.requests->createRemote(request)), false);
        // Asks only whether anything was posted, not how often, so the check does not depend on
        // the number of attempts.
        QCOMPARE(f.requestCount("POST", requisitionsPath) > 0, sent);
        QCOMPARE(f.requestCount("GET", requisitionsPath), loads); // no reload after a failure
        QCOMPARE(f.requestState().requests.size(), 5);
    }

    // An approved requisition becomes an order and is then sourced.
    void convertedToAnOrder() {
        RequestFixture f;
        QVERIFY(f.loaded && f.requestsLoaded);
        const PurchaseRequest approved = *f.request("PR-2026-0012");
        PurchaseOrder order{.id = "po-1767225600000",
                            .orderNumber = "",
                            .supplierId = f.supplier("Fabrikam Office Goods")->id,
                            .expectedDelivery = approved.requiredBy,
                            .currencyCode = "USD",
                            .paymentTermId =
                                f.supplier("Fabrikam Office Goods")->defaultPaymentTermId,
                            .sourceRequestId = approved.id};
        // items() yields the first line together with the additional ones, so the order gets both
        // lines of this requisition.
        for (const PurchaseRequestLine& line : approved.items())
            order.items.append(PurchaseOrderItem{.productId = line.productId,
                                                 .quantity = line.quantity,
                                                 .unitCost = line.estimatedUnitCost});
        QVERIFY(runToEnd(f.notifier->createPurchaseOrderRemote(order)));
        QCOMPARE(f.lastBody("POST", ProcurementNotifier::purchaseOrdersPath).at("sourceRequestId"),
                 standin::Json(approved.id.toStdString()));
        QCOMPARE(f.procurement().purchaseOrders.size(), 41);
        const PurchaseOrder made = f.procurement().purchaseOrders.last();
        QCOMPARE(made.items.size(), 2);
        // Holds because each order line takes over the quantity and unit cost of its requisition
        // line unchanged.
        QVERIFY(made.totalAmount() == approved.totalEstimatedCost());

        // The order was made through the other notifier, so the requisitions are fetched again
        // before the new status is looked up.
        runToEnd(f.requests->refresh());
        QCOMPARE(f.request("PR-2026-0012")->status, QStringLiteral("Sourced"));
        // A requisition is made an order once.
        QCOMPARE(runToEnd(f.notifier->createPurchaseOrderRemote(order)), false);
    }

    void receiptsLoad_data() {
        addLoadFaultRows();
        QTest::newRow("a receipt without receivedBy") << "broken record"
                                                      << "";
    }
    void receiptsLoad() {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        // The shared rows bring a message column, but for receipts the same loadError is expected
        // whatever the fault.
        Q_UNUSED(message);
        ProcurementFixture f;
        QVERIFY(f.loaded);
        GoodsReceiptNotifier& receipts = goodsReceiptProvider.notifier(f.container);
        QTRY_VERIFY(!f.container.read(goodsReceiptProvider).isLoading);
        // Kept by value, since the refresh below changes the state and the old receipts are needed
        // for comparison.
        const GoodsReceiptState before = f.container.read(goodsReceiptProvider);
        QCOMPARE(before.receipts.size(), 3);
        QVERIFY(!before.error);
        if (fault == u"broken record") {
            standin::Json list = runToEnd(f.client()->get(goodsReceiptsListPath)).body;
            // Removes one required field from the second receipt only, which must be enough to
            // reject the whole answer.
            list[1].erase("receivedBy");
            answerList(f.server, goodsReceiptsListPath, list);
        } else {
            applyLoadFault(f.server, goodsReceiptsListPath, fault);
        }
        runToEnd(receipts.refresh());
        const GoodsReceiptState& after = f.container.read(goodsReceiptProvider);
        QCOMPARE(after.receipts, before.receipts);
        QVERIFY(!after.isLoading);
        // Never the body of a refusal: the client's own description, or the list's sentence.
        QCOMPARE(after.error, std::optional(GoodsReceiptNotifier::loadError));
    }
};

QTEST_GUILESS_MAIN(TestPurchaseRequestNotifier)
#include "TestPurchaseRequestNotifier.moc"
