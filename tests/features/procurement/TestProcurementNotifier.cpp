#include "ProcurementTestSupport.h"

#include <QFloat16>
#include <QTest>

// Declared before the test tables use it: a later declaration fails optimised builds.
Q_DECLARE_METATYPE(kiv::GoodsReceiptOutcome)
Q_DECLARE_METATYPE(kiv::ProcurementNotifier::Creation)

using namespace kiv;
using namespace kiv::testing;
using standin::StandInFault;
using standin::StandInReply;
using standin::StandInRequest;

namespace {

// The paths are taken from the notifier itself, so faults, routes and request counts address the
// same endpoints that it calls.
const QString suppliersPath = ProcurementNotifier::suppliersPath;
const QString ordersPath = ProcurementNotifier::purchaseOrdersPath;
const QString receiptsPath = ProcurementNotifier::goodsReceiptsPath;
const QString net30Id = QStringLiteral("7e000000-0000-4000-8000-000000000003");
const QString northwindName = QStringLiteral("Northwind Supplies");

// Builds the id of a seeded record: the number is padded with zeros to 12 decimal digits. For
// example seeded("a4000000", 1) gives a4000000-0000-4000-8000-000000000001.
QString seeded(const char* prefix, int n) {
    return QStringLiteral("%1-0000-4000-8000-%2")
        .arg(QLatin1String(prefix))
        .arg(n, 12, 10, QLatin1Char('0'));
}

// Central Store's sent order PO-2026-0044: lines of 20, 60 and 15 units.
const QString sentOrder = QStringLiteral("PO-2026-0044");

// The local id must never reach the service, which the lifecycle test checks. The delivery time is
// late in the local evening, so a conversion to UTC in a zone west of Greenwich would move it to 1
// July; the tests expect 30 June to be sent.
PurchaseOrder newOrder(const QString& supplierId) {
    return PurchaseOrder{
        .id = QStringLiteral("po-1767225600000"),
        .orderNumber = QStringLiteral("PO-2026-0900"),
        .supplierId = supplierId,
        .items =
            {PurchaseOrderItem{.productId = seeded("a4000000", 1), .quantity = 12, .unitCost = 3.2},
             PurchaseOrderItem{.productId = seeded("a4000000", 2), .quantity = 4, .unitCost = 14}},
        .expectedDelivery = QDateTime(QDate(2026, 6, 30), QTime(22, 45), Qt::LocalTime),
        .currencyCode = QStringLiteral("USD"),
        .warehouseId = centralWarehouse,
        .paymentTermId = net30Id,
    };
}

// Gives one absent rejection reason per order line. The count has to equal the number of items,
// because receiving refuses a reason list of another length.
QList<std::optional<QString>> noReasons(qsizetype count) {
    return QList<std::optional<QString>>(count, std::nullopt);
}

} // namespace

// Only the functions under "private Q_SLOTS" are run as tests. The two helpers above them are
// ordinary members, and a slot ending in _data fills the rows for the slot of the same name.
class TestProcurementNotifier : public QObject {
    Q_OBJECT

    // One list's failed load: previous list kept, loading ended, message set.
    void checkFailedLoad(bool orders, const QString& fault, const QString& message,
                         const standin::Json& brokenList) {
        // A failing QVERIFY or QCOMPARE returns from this helper alone, not from the test that
        // called it. Both callers therefore make this call their last statement.
        ProcurementFixture f;
        QVERIFY(f.started && f.loaded);
        // This is a copy, while the state read after the refresh is a reference. Comparing two
        // references to the same state would prove nothing about the previous list being kept.
        const ProcurementState before = f.procurement();
        const QString path = orders ? ordersPath : suppliersPath;
        // The fault is set only now, after the fixture has loaded both lists, so there is a
        // previous list that the failed refresh could lose.
        if (fault == u"broken record")
            answerList(f.server, path, brokenList);
        else
            applyLoadFault(f.server, path, fault);
        if (orders)
            runToEnd(f.notifier->refreshPurchaseOrders());
        else
            runToEnd(f.notifier->refreshSuppliers());
        const ProcurementState& after = f.procurement();
        QCOMPARE(after.suppliers, before.suppliers);
        QCOMPARE(after.purchaseOrders, before.purchaseOrders);
        QVERIFY(!after.isLoadingSuppliers);
        QVERIFY(!after.isLoadingPurchaseOrders);
        // An empty message in the row means the notifier's own general sentence for that list;
        // otherwise the row's text is expected word for word.
        const QString sentence = orders ? ProcurementNotifier::purchaseOrdersLoadError
                                        : ProcurementNotifier::suppliersLoadError;
        const auto expected = std::optional<QString>(message.isEmpty() ? sentence : message);
        QCOMPARE(orders ? after.purchaseOrdersError : after.suppliersError, expected);
        // The two lists report errors separately: a failed order load must leave the supplier
        // error unset, and the other way round.
        QVERIFY(!(orders ? after.suppliersError : after.purchaseOrdersError));
    }

    // Fetches the order list as raw JSON, so a test can damage one record and serve the rest
    // unchanged. The callers sign the fixture in first.
    static standin::Json seededOrders(ContinuityFixture& f) {
        return runToEnd(f.client()->get(ordersPath)).body;
    }

private Q_SLOTS:
    void loadsOnCreation() {
        ProcurementFixture f;
        QVERIFY(f.started && f.loaded);
        const ProcurementState& state = f.procurement();
        // Later tests count from these sizes: 6 suppliers after a creation, and still 40 orders
        // after a refused one.
        QCOMPARE(state.suppliers.size(), 5);
        QCOMPARE(state.purchaseOrders.size(), 40);
        QVERIFY(!state.suppliersError && !state.purchaseOrdersError);
        QCOMPARE(f.supplier(northwindName)->defaultPaymentTerm, QStringLiteral("Net 30"));
        QCOMPARE(f.supplier(northwindName)->defaultPaymentTermId, std::optional(net30Id));
        QCOMPARE(f.supplier("Contoso Electronics")->defaultPaymentTerm,
                 QStringLiteral("2/10 Net 30"));
        // Without a default term the supplier shows "Net 30".
        const Supplier archived = *f.supplier("Adventure Works Cables");
        QCOMPARE(archived.defaultPaymentTerm, QStringLiteral("Net 30"));
        QVERIFY(!archived.defaultPaymentTermId);
        QCOMPARE(archived.status, QStringLiteral("archived"));
        QCOMPARE(f.supplier("Litware Packaging")->status, QStringLiteral("blocked"));

        QSet<QString> statuses;
        for (const PurchaseOrder& order : state.purchaseOrders)
            statuses.insert(order.status);
        // Comparing sets shows that each of the seven display words occurs at least once among the
        // orders and that no other word does, such as a raw service word like
        // "partially_received".
        QCOMPARE(statuses, (QSet<QString>{"Draft", "Pending Approval", "Approved", "Sent",
                                          "Partially Received", "Received", "Cancelled"}));
        const PurchaseOrder sent = *f.order(sentOrder);
        QCOMPARE(sent.items.size(), 3);
        // The total is compared as decimal text, so the exact digits count and no tolerance for
        // floating point hides a difference.
        QCOMPARE(sent.totalAmount().decimalText(), QStringLiteral("1173.0"));
    }

    void supplierLoadFailures_data() {
        // The shared rows come first because this function declares no columns itself; the row
        // added below relies on the "fault" and "message" columns being there already.
        addLoadFaultRows();
        QTest::newRow("a supplier whose name is null") << "broken record"
                                                       << "";
    }
    void supplierLoadFailures() {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        // The first record is complete and only the second is broken. The good one must not appear
        // either, since the helper expects the whole previous list to stay.
        checkFailedLoad(false, fault, message,
                        standin::Json::parse(R"([{"id": "s1", "name": "Fine"},
                                                 {"id": "s2", "name": null}])"));
    }

    void orderLoadFailures_data() {
        addLoadFaultRows();
        // In the "broken record" rows the message column does not hold an expected message but the
        // key to damage. The test clears it before checking, so these rows expect the general
        // sentence.
        QTest::newRow("an order without paymentTermName") << "broken record"
                                                          << "paymentTermName";
        QTest::newRow("an order without createdAt") << "broken record"
                                                    << "createdAt";
        QTest::newRow("an order with paymentDueDays as text") << "broken record"
                                                              << "paymentDueDays";
        QTest::newRow("a line without receivedQuantity") << "broken record"
                                                         << "receivedQuantity";
    }
    void orderLoadFailures() {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        // Stays unfilled for the other faults, where checkFailedLoad does not use it.
        standin::Json broken;
        if (fault == u"broken record") {
            // Take the stand-in's own list and break one order at the key the row names.
            ContinuityFixture source;
            source.signIn();
            broken = seededOrders(source);
            // The last order is the one damaged, so the records before it are intact when the
            // reader reaches it. The reference changes the list in place.
            standin::Json& order = broken[broken.size() - 1];
            if (message == u"receivedQuantity")
                order["items"][0].erase("receivedQuantity");
            else if (message == u"paymentDueDays")
                order["paymentDueDays"] = "30";
            else
                order.erase(message.toStdString());
            // The key name has done its work; left in place it would be taken as the error text to
            // expect.
            message.clear();
        }
        checkFailedLoad(true, fault, message, broken);
    }

    void firstLoadWithABrokenOrder() {
        // Uses the plain fixture because the first load is what is tested: the damaged answer has
        // to be in place before the notifier is created. ProcurementFixture would already have
        // loaded the intact list.
        ContinuityFixture f;
        f.signIn();
        standin::Json orders = seededOrders(f);
        orders[0].erase("paymentTermName");
        answerList(f.server, ordersPath, orders);
        // Asking the provider for its notifier creates it, and that starts both loads.
        procurementProvider.notifier(f.container);
        QTRY_VERIFY(!f.container.read(procurementProvider).isLoadingPurchaseOrders);
        const ProcurementState& state = f.container.read(procurementProvider);
        // There is no earlier list to fall back on here, so the orders stay empty, not even the
        // intact records being shown.
        QVERIFY(state.purchaseOrders.isEmpty());
        QCOMPARE(state.purchaseOrdersError,
                 std::optional(ProcurementNotifier::purchaseOrdersLoadError));
        // The supplier list loads on its own and may end later than the orders, so it gets its own
        // wait. The broken order must not keep the five suppliers away.
        QTRY_VERIFY(!f.container.read(procurementProvider).isLoadingSuppliers);
        QCOMPARE(f.container.read(procurementProvider).suppliers.size(), 5);
    }

    void createSupplier_data() {
        QTest::addColumn<QString>("termId"); // empty: none
        QTest::addColumn<QString>("shownTerm");
        // The supplier is sent with the text "Net 45 EOM" in both rows. When an id is sent as
        // well, the name the service gives for that id wins, so "Net 30" is shown.
        QTest::newRow("with a term the service names") << net30Id << "Net 30";
        QTest::newRow("answer without a term name keeps the sent one") << ""
                                                                       << "Net 45 EOM";
    }
    void createSupplier() {
        QFETCH(QString, termId);
        QFETCH(QString, shownTerm);
        ProcurementFixture f;
        QVERIFY(f.loaded);
        const Supplier sent{.id = "sup-1767225600000",
                            .name = "Tailwind Traders",
                            .contactName = "Ana Costa",
                            .email = "ana@tailwind.example",
                            .defaultPaymentTerm = "Net 45 EOM",
                            .defaultPaymentTermId =
                                termId.isEmpty() ? std::nullopt : std::optional(termId)};
        QCOMPARE(runToEnd(f.notifier->createSupplier(sent)),
                 ProcurementNotifier::Creation::created);
        // The created supplier is expected at the end of the list, after the five seeded ones.
        const Supplier created = f.procurement().suppliers.last();
        QCOMPARE(f.procurement().suppliers.size(), 6);
        QCOMPARE(created.name, sent.name);
        QVERIFY(created.id != sent.id); // the local id is neither sent nor kept
        QCOMPARE(created.defaultPaymentTerm, shownTerm);
        const standin::Json body = f.lastBody("POST", suppliersPath);
        QVERIFY(!body.contains("id"));
        // Without a term the key is still sent, with JSON null as its value; at() would throw if
        // the key had been left out.
        QCOMPARE(body.at("defaultPaymentTermId"),
                 termId.isEmpty() ? standin::Json() : standin::Json(termId.toStdString()));
    }

    // Separates a creation that did not happen from one that did but whose answer could not be
    // read. Reporting the second as failed would invite the user to create the supplier twice.
    void createSupplierFailures_data() {
        using Creation = ProcurementNotifier::Creation;
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("supplierLoads"); // loads after the creation
        QTest::addColumn<Creation>("outcome");
        QTest::newRow("name taken") << "taken" << 0 << Creation::failed;
        QTest::newRow("unreachable") << "unreachable" << 0 << Creation::failed;
        // Both answered with success: created, and the list loaded again to show it.
        QTest::newRow("answer the reader refuses")
            << "unreadable" << 1 << Creation::createdAnswerUnread;
        QTest::newRow("success with a body that is no JSON")
            << "malformed" << 1 << Creation::createdAnswerUnread;
    }
    void createSupplierFailures() {
        QFETCH(QString, failure);
        QFETCH(int, supplierLoads);
        QFETCH(ProcurementNotifier::Creation, outcome);
        ProcurementFixture f;
        QVERIFY(f.loaded);
        Supplier supplier{.name = failure == u"taken" ? northwindName : "New Supplier"};
        if (failure == u"unreachable")
            f.server.addFault("POST", suppliersPath, StandInFault::drop().persistent());
        if (failure == u"unreadable")
            f.server.route("POST", suppliersPath, [](const StandInRequest&) {
                // The number 42 as id makes the reader refuse an otherwise successful answer. This
                // handler replaces the service's own and stores nothing.
                return StandInReply::json({{"id", 42}, {"name", "New Supplier"}}, 201);
            });
        if (failure == u"malformed")
            f.server.addFault("POST", suppliersPath, StandInFault::malformedAnswer());
        // Counted just before the call, because the fixture's own first load has already requested
        // the list.
        const int loadsBefore = f.requestCount("GET", suppliersPath);
        QCOMPARE(runToEnd(f.notifier->createSupplier(supplier)), outcome);
        // With "malformed" the service did store the supplier and only its answer was spoilt, so
        // the reload brings 6. With "unreadable" the replacement route stored nothing, so the
        // reload brings the same 5.
        QCOMPARE(f.procurement().suppliers.size(), failure == u"malformed" ? 6 : 5);
        QCOMPARE(f.requestCount("GET", suppliersPath) - loadsBefore, supplierLoads);
        QVERIFY(!f.procurement().isLoadingSuppliers);
    }

    void updateAndStatus() {
        ProcurementFixture f;
        QVERIFY(f.loaded);
        Supplier changed = *f.supplier(northwindName);
        changed.phone = "+1 555 0199";
        QVERIFY(runToEnd(f.notifier->updateSupplier(changed)));
        QCOMPARE(f.supplier(northwindName)->phone, QStringLiteral("+1 555 0199"));

        const QString id = changed.id;
        QVERIFY(runToEnd(f.notifier->setSupplierStatus(id, "blocked")));
        QCOMPARE(f.supplier(northwindName)->status, QStringLiteral("blocked"));
        QVERIFY(runToEnd(f.notifier->setSupplierStatus(id, "active")));
        QCOMPARE(f.supplier(northwindName)->status, QStringLiteral("active"));
        // The notifier does not check the status word itself: "paused" goes out in the PATCH, as
        // the body below shows, and the refusal comes back as false.
        QCOMPARE(runToEnd(f.notifier->setSupplierStatus(id, "paused")), false);
        QCOMPARE(f.lastBody("PATCH", suppliersPath + "/" + id + "/status").dump(),
                 R"({"status":"paused"})");
        QCOMPARE(runToEnd(f.notifier->updateSupplier(Supplier{.id = "unknown", .name = "X"})),
                 false);
    }

    void renameTermOnSuppliers() {
        ProcurementFixture f;
        QVERIFY(f.loaded);
        f.notifier->addSupplier(
            Supplier{.id = "local", .name = "Lower", .defaultPaymentTerm = "net 30"});
        // Counted after the local supplier is added, so the comparison at the end covers the
        // rename alone.
        const int requests = int(f.server.requests().size());
        f.notifier->renameSupplierPaymentTerm("Net 30", "Net 30 days");
        QStringList terms;
        for (const Supplier& supplier : f.procurement().suppliers)
            terms.append(supplier.name + ": " + supplier.defaultPaymentTerm);
        // The old name has to match in full and in case: "2/10 Net 30" and "net 30" stay as they
        // are. Adventure Works Cables is renamed although it has no term id, because the match
        // goes by the shown text.
        QCOMPARE(terms,
                 (QStringList{"Northwind Supplies: Net 30 days", "Contoso Electronics: 2/10 Net 30",
                              "Fabrikam Office Goods: Net 60", "Litware Packaging: Net 15",
                              "Adventure Works Cables: Net 30 days", "Lower: net 30"}));
        // The rename only changes the state held in the client; it sends nothing.
        QCOMPARE(int(f.server.requests().size()), requests);
    }

    // An order created, moved through its workflow, received into bins (stock changes once),
    // and a second one cancelled.
    void orderLifecycle() {
        ProcurementFixture f;
        QVERIFY(f.loaded);
        const QString northwind = f.supplier(northwindName)->id;
        QVERIFY(runToEnd(f.notifier->createPurchaseOrderRemote(newOrder(northwind))));
        const standin::Json body = f.lastBody("POST", ordersPath);
        // Only the calendar day is sent, without the 22:45 local time, so the day cannot shift
        // with the time zone.
        QCOMPARE(body.at("expectedDelivery"), standin::Json("2026-06-30"));
        // Quantities travel as decimal text, so 12 is sent as "12.0" and not as a JSON number.
        QCOMPARE(body.at("items")[0].at("quantity"), standin::Json("12.0"));
        // The service decides both: it gives the order its id and starts it as a draft. From here
        // on the test uses the id from the loaded order, not the local one.
        QVERIFY(!body.contains("status") && !body.contains("id"));
        std::optional<PurchaseOrder> order = f.order("PO-2026-0900");
        QVERIFY(order);
        QCOMPARE(order->status, QStringLiteral("Draft"));
        QCOMPARE(order->expectedDelivery.date(), QDate(2026, 6, 30));

        QCOMPARE(runToEnd(f.notifier->transitionPurchaseOrderRemote(order->id, "approve")),
                 false); // not before it is submitted
        // The two lists belong together by index: "submit" leads to "Pending Approval", "approve"
        // to "Approved" and "send" to "Sent". The order matters, since the service refuses an
        // action that comes too early.
        const QStringList steps{"submit", "approve", "send"};
        const QStringList shown{"Pending Approval", "Approved", "Sent"};
        for (qsizetype i = 0; i < steps.size(); ++i) {
            QVERIFY(runToEnd(f.notifier->transitionPurchaseOrderRemote(order->id, steps[i])));
            QCOMPARE(f.order("PO-2026-0900")->status, shown[i]);
        }
        QCOMPARE(f.lastBody("POST", ordersPath + "/" + order->id + "/actions").dump(),
                 R"({"action":"send","reason":null})");

        // Read again because the copy taken after the creation still says "Draft"; it does not
        // follow the notifier's state.
        order = f.order("PO-2026-0900");
        const QString cable = seeded("a4000000", 1);
        const QString mouse = seeded("a4000000", 2);
        const double cablesBefore = f.stock(cable, aisleBin);
        // Creating the receipts notifier and waiting for its first load gives a settled count to
        // start from. The reference itself is not needed afterwards.
        GoodsReceiptNotifier& receipts = goodsReceiptProvider.notifier(f.container);
        QTRY_VERIFY(!f.container.read(goodsReceiptProvider).isLoading);
        const qsizetype receiptsBefore = f.container.read(goodsReceiptProvider).receipts.size();
        // Accepted quantities, bins, rejected quantities and reasons are parallel lists, one entry
        // per order line: 12 cables go to the aisle bin and 4 mice to the dock bin.
        QCOMPARE(runToEnd(f.notifier->receivePurchaseOrderRemote(order->id, centralWarehouse,
                                                                 {12, 4}, {aisleBin, dockBin},
                                                                 {0, 0}, noReasons(2))),
                 GoodsReceiptOutcome::posted);
        QCOMPARE(f.order("PO-2026-0900")->status, QStringLiteral("Received"));
        QCOMPARE(f.order("PO-2026-0900")->items[0].receivedQuantity, 12.0);
        QCOMPARE(f.stock(cable, aisleBin), cablesBefore + 12);
        QCOMPARE(f.stock(mouse, dockBin), 4.0);
        // Received goods are booked on the stock ledger with their movement, as any change is.
        const Json moved =
            runToEnd(f.client()->get(QStringLiteral("/api/v1/kiv/inventory/movements"))).body;
        QCOMPARE(toQString(moved[0].value("movement_type", "")), QStringLiteral("receipt"));
        // Only the start of the note is compared, because the rest of the receipt number is not
        // known to the test.
        QVERIFY(toQString(moved[0].value("note", ""))
                    .startsWith("Goods received for PO-2026-0900 (GR-"));
        // The receipts list must show the new receipt without the test asking for a refresh.
        QCOMPARE(f.container.read(goodsReceiptProvider).receipts.size(), receiptsBefore + 1);
        QCOMPARE(f.container.read(goodsReceiptProvider).receipts.last().purchaseOrderId, order->id);
        Q_UNUSED(receipts);

        // Receiving it again is refused and changes no stock; neither can it be cancelled now.
        QCOMPARE(runToEnd(f.notifier->receivePurchaseOrderRemote(order->id, centralWarehouse,
                                                                 {1, 0}, {aisleBin, dockBin},
                                                                 {0, 0}, noReasons(2))),
                 GoodsReceiptOutcome::failed);
        QCOMPARE(f.stock(cable, aisleBin), cablesBefore + 12);
        QCOMPARE(runToEnd(f.notifier->transitionPurchaseOrderRemote(order->id, "cancel",
                                                                    "Cancelled by user")),
                 false);

        // The second order needs a number of its own, since f.order looks orders up by number.
        PurchaseOrder second = newOrder(northwind);
        second.orderNumber = "PO-2026-0901";
        QVERIFY(runToEnd(f.notifier->createPurchaseOrderRemote(second)));
        const QString secondId = f.order("PO-2026-0901")->id;
        QVERIFY(runToEnd(
            f.notifier->transitionPurchaseOrderRemote(secondId, "cancel", "Cancelled by user")));
        QCOMPARE(f.order("PO-2026-0901")->status, QStringLiteral("Cancelled"));
        QCOMPARE(f.lastBody("POST", ordersPath + "/" + secondId + "/actions").dump(),
                 R"({"action":"cancel","reason":"Cancelled by user"})");
    }

    // The "sent" column tells whether a POST must have reached the service. The first two rows
    // have to be stopped by the notifier's own checks; in the others the order goes out and fails
    // there or in the answer.
    void createOrderRefusals_data() {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<bool>("sent");
        QTest::newRow("no payment term") << "no term" << false;
        QTest::newRow("quantity not a number") << "nan" << false;
        QTest::newRow("answer without id") << "no id" << true;
        QTest::newRow("blocked supplier") << "blocked" << true;
        QTest::newRow("unreachable") << "unreachable" << true;
    }
    void createOrderRefusals() {
        QFETCH(QString, scenario);
        QFETCH(bool, sent);
        ProcurementFixture f;
        QVERIFY(f.loaded);
        PurchaseOrder order = newOrder(f.supplier(northwindName)->id);
        if (scenario == u"no term")
            order.paymentTermId.reset();
        if (scenario == u"nan")
            order.items[0].quantity = qQNaN();
        if (scenario == u"blocked")
            order.supplierId = f.supplier("Litware Packaging")->id;
        if (scenario == u"no id")
            f.server.route("POST", ordersPath, [](const StandInRequest&) {
                return StandInReply::json({{"orderNumber", "PO-2026-0900"}}, 201);
            });
        if (scenario == u"unreachable")
            f.server.addFault("POST", ordersPath, StandInFault::drop().persistent());
        // After any of these failures the order list is not requested again, not even when the
        // service answered 201 without an id. Supplier creation differs here: an unread success
        // does reload its list.
        const int loadsBefore = f.requestCount("GET", ordersPath);
        QCOMPARE(runToEnd(f.notifier->createPurchaseOrderRemote(order)), false);
        // Asks only whether any POST arrived, so the check does not depend on how many attempts
        // were made.
        QCOMPARE(f.requestCount("POST", ordersPath) > 0, sent);
        QCOMPARE(f.requestCount("GET", ordersPath), loadsBefore);
        QCOMPARE(f.procurement().purchaseOrders.size(), 40);
    }

    // Accepted 5, 0, 0 and rejected 0, 2, 0 on the sent order of three lines.
    void receiving_data() {
        QTest::addColumn<QString>("service");
        QTest::addColumn<GoodsReceiptOutcome>("outcome");
        QTest::newRow("online") << "online" << GoodsReceiptOutcome::posted;
        // Sent, and its connection lost: it may be posted, so the draft is not said to be new.
        QTest::newRow("answer lost")
            << "unreachable" << GoodsReceiptOutcome::draftQueuedUnconfirmed;
        QTest::newRow("not sent") << "not sent" << GoodsReceiptOutcome::draftQueued;
        // Posted by the service: never queued to be received a second time.
        QTest::newRow("posted, answer unreadable") << "unreadable" << GoodsReceiptOutcome::posted;
        // The connection is lost as in the second row, but the right to work offline has run out,
        // so no draft may be queued and the receipt counts as failed.
        QTest::newRow("unreachable, offline authorization expired")
            << "expired" << GoodsReceiptOutcome::failed;
        // The service gave a definite answer, 409, so there is nothing to try again later and
        // nothing is queued.
        QTest::newRow("refused") << "refused" << GoodsReceiptOutcome::failed;
    }
    void receiving() {
        QFETCH(QString, service);
        QFETCH(GoodsReceiptOutcome, outcome);
        ProcurementFixture f;
        QVERIFY(f.loaded);
        f.startContinuity();
        const PurchaseOrder order = *f.order(sentOrder);
        if (service == u"unreachable" || service == u"expired")
            f.server.addFault("POST", receiptsPath, StandInFault::drop().persistent());
        if (service == u"unreadable")
            f.server.addFault("POST", receiptsPath, StandInFault::malformedAnswer());
        if (service == u"refused")
            f.server.addFault("POST", receiptsPath,
                              StandInFault::status(409, standin::errorBody("CLOSED", "Closed.")));
        if (service == u"expired")
            f.setGrantExpiry(f.container, QDateTime::currentDateTimeUtc().addSecs(-1));
        // Unlike a dropped connection, a refused one means that the request never reached the
        // service. This difference decides between draftQueued and draftQueuedUnconfirmed.
        if (service == u"not sent")
            f.refuseConnections();
        const QString standProduct = order.items[0].productId;

        // The first line accepts 5, the second rejects 2 with a reason, and the third has nothing
        // to report.
        QCOMPARE(runToEnd(f.notifier->receivePurchaseOrderRemote(
                     order.id, centralWarehouse, {5, 0, 0}, {aisleBin, aisleBin, aisleBin},
                     {0, 2, 0}, {std::nullopt, "Cracked casing", std::nullopt})),
                 outcome);

        // The exact text of the lines, key order included. The third order line is left out
        // because both its quantities are zero, quantities are decimal text, and a line without a
        // reason carries null.
        const QString expectedLines =
            QStringLiteral(R"([{"purchaseOrderLineId":"%1","stockLocationId":"%3",)"
                           R"("acceptedQuantity":"5.0","rejectedQuantity":"0.0",)"
                           R"("rejectionReason":null},)"
                           R"({"purchaseOrderLineId":"%2","stockLocationId":"%3",)"
                           R"("acceptedQuantity":"0.0","rejectedQuantity":"2.0",)"
                           R"("rejectionReason":"Cracked casing"}])")
                .arg(*order.items[0].id, *order.items[1].id, aisleBin);
        // Exactly one request is expected in the other rows: a receipt whose answer was lost must
        // not be posted again at once.
        const int sent = service == u"not sent" ? 0 : 1;
        QCOMPARE(f.requestCount("POST", receiptsPath), sent);
        const QList<standin::StandInRequest> receipts = f.requestsTo(receiptsPath);
        if (sent) {
            const standin::Json posted = f.lastBody("POST", receiptsPath);
            QVERIFY(posted.is_object());
            QCOMPARE(QString::fromStdString(posted.at("lines").dump()), expectedLines);
            QVERIFY(receipts.first().header("Idempotency-Key").startsWith("desktop-receipt-"));
        }

        const QList<OfflineCommand>& commands = f.state().commands;
        if (outcome == GoodsReceiptOutcome::draftQueued ||
            outcome == GoodsReceiptOutcome::draftQueuedUnconfirmed) {
            QCOMPARE(commands.size(), 1);
            const OfflineCommand& draft = commands.first();
            QCOMPARE(draft.commandType, QStringLiteral("receiving_draft"));
            QCOMPARE(draft.resourceType, QStringLiteral("purchase_order"));
            QCOMPARE(draft.resourceId, std::optional(order.id));
            // The version the draft was based on is stored with it, and the seeded order is at
            // version 1.
            QCOMPARE(draft.lastKnownVersion, 1);
            // The draft must hold the same lines as the online request, so its replay books the
            // same goods.
            QCOMPARE(QString::fromStdString(draft.payload->at("lines").dump()), expectedLines);
            QCOMPARE(draft.payload->at("purchaseOrderId"), Json(order.id.toStdString()));
            QCOMPARE(draft.payload->at("warehouseId"), Json(centralWarehouse.toStdString()));
            // The receipt's key, so the service can tell the replay from the lost attempt.
            const QString key =
                toQString(draft.payload->at(onlineIdempotencyKeyField).get<std::string>());
            QVERIFY(key.startsWith("desktop-receipt-"));
            // Can be compared only where a request arrived; in the "not sent" row the list of
            // requests is empty and first() would have nothing to return.
            if (sent)
                QCOMPARE(receipts.first().header("Idempotency-Key"), key.toUtf8());
        } else {
            // A posted receipt must not be queued, or its goods would be booked twice, and a
            // failed one must not be replayed later.
            QVERIFY(commands.isEmpty());
        }
        // The bin holds none of this product at first, so 5 accepted units give 5. An unreadable
        // answer counts as posted too. Five of the 20 ordered units make the order "Partially
        // Received"; a queued draft changes neither stock nor status.
        const double expectedStock = outcome == GoodsReceiptOutcome::posted ? 5 : 0;
        QCOMPARE(f.stock(standProduct, aisleBin), expectedStock);
        QCOMPARE(f.order(sentOrder)->status, outcome == GoodsReceiptOutcome::posted
                                                 ? QStringLiteral("Partially Received")
                                                 : QStringLiteral("Sent"));
    }

    void receivingRefusedBeforeSending_data() {
        QTest::addColumn<QString>("scenario");
        QTest::newRow("bin list shorter than the items") << "short bins";
        QTest::newRow("reason list longer than the items") << "long reasons";
        QTest::newRow("unknown order") << "unknown order";
        QTest::newRow("no order id") << "no id";
        QTest::newRow("nothing received or rejected") << "nothing";
        QTest::newRow("quantity not a number") << "nan";
    }
    void receivingRefusedBeforeSending() {
        QFETCH(QString, scenario);
        ProcurementFixture f;
        QVERIFY(f.loaded);
        const PurchaseOrder order = *f.order(sentOrder);
        QString id = order.id;
        // These arguments form a valid receipt for three lines. Each scenario below changes just
        // one of them, so the refusal can be traced to that change.
        QList<double> accepted{5, 0, 0};
        QStringList bins{aisleBin, aisleBin, aisleBin};
        QList<std::optional<QString>> reasons = noReasons(3);
        if (scenario == u"short bins")
            bins.removeLast();
        if (scenario == u"long reasons")
            reasons.append(std::nullopt);
        if (scenario == u"unknown order")
            id = "po-missing";
        if (scenario == u"no id")
            id.clear();
        if (scenario == u"nothing")
            accepted = {0, 0, 0};
        // The invalid number sits on the last line, after a valid one, so a check that looks only
        // at the first line or stops at the first usable quantity would miss it.
        if (scenario == u"nan")
            accepted[2] = qQNaN();
        QCOMPARE(runToEnd(f.notifier->receivePurchaseOrderRemote(id, centralWarehouse, accepted,
                                                                 bins, {0, 0, 0}, reasons)),
                 GoodsReceiptOutcome::failed);
        QCOMPARE(f.requestCount("POST", receiptsPath), 0);
        // A receipt refused by the notifier's own checks must not end up in the offline queue
        // either, where it would be sent later.
        QVERIFY(f.state().commands.isEmpty());
    }
};

// Starts a QCoreApplication, which gives the network and the timers an event loop without needing
// a display. The .moc file has to be included below because the Q_OBJECT class is defined in this
// source file.
QTEST_GUILESS_MAIN(TestProcurementNotifier)
#include "TestProcurementNotifier.moc"
