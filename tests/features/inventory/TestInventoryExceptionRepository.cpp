#include "StockTestSupport.h"

#include "core/offline/JsonCompare.h"
#include "features/governance/domain/ApprovalOperations.h"
#include "features/inventory/data/InventoryExceptionRepository.h"

#include <QTest>

#include <limits>

using namespace kiv;
using namespace kiv::testing;
using standin::StandInFault;
using standin::StandInReply;
using standin::StandInRequest;

// Lets the type be stored in a test table column. The macro has to stand outside any namespace,
// hence its place above the anonymous one.
Q_DECLARE_METATYPE(kiv::InventoryExceptionRepository::ReplenishmentPlaces)

namespace {

// The seeded dispatched order: 20 packs of paper.
const QString dispatchId = QStringLiteral("a2000000-0000-4000-8000-000000000006");
const QString paperLine = QStringLiteral("a3000000-0000-4000-8000-000000000009");
const QString paperVariant = QStringLiteral("a4000000-0000-4000-8000-000000000003");
// Holds two pieces of the mouse variant in the cage; the restock test expects the shelf to gain 2
// and the cage to drop to 0.
const QString seededQuarantineItem = QStringLiteral("b8000000-0000-4000-8000-000000000001");

// The object belongs to the fixture's container, so the reference must not outlive the fixture.
InventoryExceptionRepository& exceptionsOf(StandInFixture& f) {
    return *f.container.read(inventoryExceptionRepositoryProvider);
}

// Finds an item by variant and reason, since the tests don't take an id from receiveReturn. The
// first match wins, so a test should use a reason that no other item of that variant has. Each
// call asks the service again and thereby adds a request to the server's record.
std::optional<QuarantineItem> quarantined(StandInFixture& f, const QString& variantId,
                                          const QString& reason) {
    for (const QuarantineItem& item : runToEnd(exceptionsOf(f).listQuarantine())) {
        if (item.productVariantId == variantId && item.reason == reason)
            return item;
    }
    return std::nullopt;
}

using Places = InventoryExceptionRepository::ReplenishmentPlaces;

// Names an operation without running it, since a table row is built before the fixture that the
// call needs exists.
enum class ExceptionCall { Return, List, Dispose, Replenish, TransferAction };

// Results are dropped because the callers look at the failure alone. Nothing is caught here, so an
// exception from the awaited call passes on to whoever runs the task. The fixture is held by
// reference and must live until the task has ended.
QCoro::Task<> runExceptionCall(StandInFixture& f, ExceptionCall call) {
    InventoryExceptionRepository& exceptions = exceptionsOf(f);
    switch (call) {
    case ExceptionCall::Return:
        co_await exceptions.receiveReturn(dispatchId, paperLine, quarantineCage, "Torn", {}, 1,
                                          centralWarehouse);
        break;
    case ExceptionCall::List:
        co_await exceptions.listQuarantine();
        break;
    case ExceptionCall::Dispose:
        co_await exceptions.dispose("write_off", seededQuarantineItem);
        break;
    case ExceptionCall::Replenish:
        co_await exceptions.createReplenishment(cableVariant, "purchase_request", 5);
        break;
    case ExceptionCall::TransferAction:
        co_await exceptions.transferAction("task-1", "cancel");
        break;
    }
}

} // namespace

// Has to follow the enum's definition and stand outside the namespace, so that
// failuresReachTheCaller can use the enum as a column.
Q_DECLARE_METATYPE(ExceptionCall)

class TestInventoryExceptionRepository : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void returnBody() {
        const Json body = InventoryExceptionRepository::returnBody(
            1767225600000001, "d-1", "di-1", "q-bin", "Torn", {"S1", "S2"}, 2, "wh-1");
        // Compares the serialized text, so the order of the keys is fixed too. The number given
        // first appears in both the return number and the idempotency key, and the quantity 2 goes
        // out as the text "2.0".
        QCOMPARE(
            QByteArray::fromStdString(body.dump()),
            QByteArray(R"({"return_number":"RET-1767225600000001",)"
                       R"("idempotency_key":"desktop-return-1767225600000001",)"
                       R"("source_dispatch_id":"d-1","warehouse_id":"wh-1",)"
                       R"("quarantine_location_id":"q-bin","lines":[{"dispatch_item_id":"di-1",)"
                       R"("quantity":"2.0","reason":"Torn","serial_ids":["S1","S2"]}]})"));
        // A number higher by one is enough for a different idempotency key, so a second return
        // with otherwise equal content isn't taken for a repeat of the first.
        const Json other = InventoryExceptionRepository::returnBody(1767225600000002, "d-1", "di-1",
                                                                    "q-bin", "Torn", {}, 2, "wh-1");
        QVERIFY(other["idempotency_key"] != body["idempotency_key"]);
        // Without serials the key stays, holding an empty array.
        QCOMPARE_JSON(other["lines"][0]["serial_ids"], Json::array());
    }

    void replenishmentBodies_data() {
        QTest::addColumn<QString>("workType");
        QTest::addColumn<Places>("places");
        QTest::addColumn<QByteArray>("body");
        // Empty places add no keys at all, not even null ones.
        QTest::newRow("purchase request: exactly five keys")
            << "purchase_request" << Places{}
            << QByteArray(
                   R"({"idempotency_key":"desktop-replenishment-99",)"
                   R"("product_variant_id":"v-1","shortage_quantity":"5.0",)"
                   R"("work_type":"purchase_request","source":"desktop_exception_workbench"})");
        // The same five keys come first, and the three places follow in the order warehouse,
        // source bin, target bin.
        QTest::newRow("internal transfer: warehouse and both bins last")
            << "internal_transfer"
            << Places{QStringLiteral("wh-1"), QStringLiteral("bin-a"), QStringLiteral("bin-b")}
            << QByteArray(
                   R"({"idempotency_key":"desktop-replenishment-99",)"
                   R"("product_variant_id":"v-1","shortage_quantity":"5.0",)"
                   R"("work_type":"internal_transfer","source":"desktop_exception_workbench",)"
                   R"("warehouse_id":"wh-1","from_stock_location_id":"bin-a",)"
                   R"("to_stock_location_id":"bin-b"})");
    }
    void replenishmentBodies() {
        QFETCH(QString, workType);
        QFETCH(Places, places);
        QFETCH(QByteArray, body);
        // The 99 ends up in the idempotency key, and the quantity 5 becomes "5.0".
        QCOMPARE(QByteArray::fromStdString(
                     InventoryExceptionRepository::replenishmentBody(99, "v-1", workType, 5, places)
                         .dump()),
                 body);
    }

    // A customer return goes into the quarantine bin, waits there, is written off through
    // an approval request, and leaves the stock when the approved request is executed.
    void returnIntoQuarantineAndWriteOff() {
        StandInFixture f;
        QVERIFY(f.started);
        signInAs(f, demoAccount);
        InventoryExceptionRepository& exceptions = exceptionsOf(f);
        // Levels are compared with this starting value, so the test holds whatever stock is seeded
        // in the cage.
        const double caged = onHandAt(f, paperVariant, quarantineCage);
        runToEnd(exceptions.receiveReturn(dispatchId, paperLine, quarantineCage,
                                          QStringLiteral("Torn sleeve"), {QStringLiteral("SN-1")},
                                          1, centralWarehouse));
        QCOMPARE(onHandAt(f, paperVariant, quarantineCage), caged + 1);
        // Movements come newest first, so index 0 is the one just caused.
        QCOMPARE(toQString(movementsNow(f)[0]["movement_type"]), QStringLiteral("return"));
        const std::optional<QuarantineItem> item = quarantined(f, paperVariant, "Torn sleeve");
        QVERIFY(item);
        QCOMPARE(item->remainingQuantity, 1.0);
        // The last recorded request is the listing made inside quarantined(). This check has to
        // follow it before another call reaches the server.
        QCOMPARE(f.server.requests().last().query.toString(),
                 QStringLiteral("status=awaiting_inspection"));

        // This files a request for approval; the write-off itself happens when approveAndExecute
        // runs below.
        runToEnd(exceptions.dispose(QStringLiteral("write_off"), item->id));
        const QString requestId = newestRequestId(f);
        const ApprovalRequestRecord filed =
            recordWithId(runToEnd(approvalsOf(f).mine()), requestId);
        QCOMPARE(filed.operation, approvalops::quarantineWriteOff);
        QCOMPARE(filed.reason, QStringLiteral("Requested quarantine write off"));
        QCOMPARE(filed.resourceId, std::optional<QString>(item->id));
        // The key goes on after the item id and its dash, so the test compares the beginning and
        // leaves the rest open.
        QVERIFY(toQString(filed.proposal["idempotency_key"])
                    .startsWith(QStringLiteral("desktop-disposition-") + item->id + u'-'));
        QVERIFY(quarantined(f, paperVariant, "Torn sleeve")); // nothing moves before approval

        approveAndExecute(f, requestId);
        // Three signs of the write-off are checked: the item no longer waits for inspection, the
        // cage is back at its starting level (caged + 1 - 1), and the newest movement names it.
        QVERIFY(!quarantined(f, paperVariant, "Torn sleeve"));
        QCOMPARE(onHandAt(f, paperVariant, quarantineCage), caged);
        QCOMPARE(toQString(movementsNow(f)[0]["movement_type"]), QStringLiteral("write_off"));
    }

    void restockMovesTheQuarantinedStockToTheBin() {
        StandInFixture f;
        QVERIFY(f.started);
        signInAs(f, demoAccount);
        const double shelf = onHandAt(f, mouseVariant, aisleB);
        // The third argument is left empty to reach the fourth, the bin that receives the stock.
        runToEnd(exceptionsOf(f).dispose(QStringLiteral("restock"), seededQuarantineItem,
                                         std::nullopt, aisleB));
        const QByteArray filing = f.requestsTo(ApprovalRepository::requestsPath).last().body;
        QVERIFY(filing.contains(R"("resource_id":"b8000000-0000-4000-8000-000000000001")"));
        // The fragment is matched as raw text, so it also fixes the order: the bin is the last key
        // of its object and the reason the last key of the body.
        QVERIFY(filing.contains("\"stock_location_id\":\"f1000000-0000-4000-8000-000000000003\"},"
                                "\"reason\":\"Requested quarantine restock\"}"));
        const ApprovalRequestRecord record = approvedAsReviewer(f, newestRequestId(f));
        // "(no failure)" is what the helper answers when the call succeeds, so this line both
        // executes the request and checks that it went through.
        QCOMPARE(failureMessage(approvalsOf(f).execute(record)), QStringLiteral("(no failure)"));
        // No quantity was passed: the whole quarantined amount of 2 moves to the shelf.
        QCOMPARE(onHandAt(f, mouseVariant, aisleB), shelf + 2);
        QCOMPARE(onHandAt(f, mouseVariant, quarantineCage), 0.0);
    }

    void internalTransferTaskExecutesOnce() {
        StandInFixture f;
        QVERIFY(f.started);
        signInAs(f, demoAccount);
        InventoryExceptionRepository& exceptions = exceptionsOf(f);
        // The places are warehouse, source bin and target bin, so four cables are to go from aisle
        // A to the backroom shelf.
        const ReplenishmentResult result = runToEnd(
            exceptions.createReplenishment(cableVariant, QStringLiteral("internal_transfer"), 4,
                                           Places{backroomWarehouse, aisleA, backroomShelf}));
        // An absent work id reads as the text "null", so a check for an empty string would not
        // notice it.
        QVERIFY(!result.id.isEmpty() && result.linkedWorkId != QStringLiteral("null"));
        // Read after the task is created and before it is executed, so the differences below come
        // from the execution alone.
        const double source = onHandAt(f, cableVariant, aisleA);
        const double target = onHandAt(f, cableVariant, backroomShelf);
        const QString actions = "/api/v1/kiv/inventory/replenishment-transfer-tasks/:id/actions";
        // The service still carries out the request and just its answer is lost, which is why the
        // levels below have moved although the caller sees a failure.
        f.server.addFault("POST", actions, StandInFault::dropAnswer());
        // The answer is lost: the execution is not sent a second time, and it moved once.
        QVERIFY(failureOf(exceptions.transferAction(result.linkedWorkId, "execute")));
        int executions = 0;
        // Counts by the end of the path, which holds this task's id, so requests to other paths
        // don't disturb the number.
        for (const standin::StandInRequest& request : f.server.requests())
            executions += request.path.endsWith(result.linkedWorkId + "/actions") ? 1 : 0;
        QCOMPARE(executions, 1);
        QCOMPARE(onHandAt(f, cableVariant, aisleA), source - 4);
        QCOMPARE(onHandAt(f, cableVariant, backroomShelf), target + 4);
        // The refusal shows that the service closed the task on the first request, even though the
        // client never received that answer.
        QCOMPARE(failureMessage(exceptions.transferAction(
                     result.linkedWorkId, QStringLiteral("cancel"), QStringLiteral("Too late"))),
                 QStringLiteral("This transfer task is already closed."));

        // A purchase request takes no places, so its body has five keys: idempotency key, variant,
        // shortage, work type and source.
        const ReplenishmentResult purchase = runToEnd(
            exceptions.createReplenishment(mouseVariant, QStringLiteral("purchase_request"), 10));
        QVERIFY(!purchase.linkedWorkId.isEmpty());
        QCOMPARE(
            f.requestsTo(InventoryExceptionRepository::replenishmentPath).last().json()->size(),
            size_t(5));
    }

    void replenishmentAnswerMustBeAnObject() {
        StandInFixture f;
        QVERIFY(f.started);
        signInAs(f, demoAccount);
        // The answer has a success status, so the failure comes from the shape of the body and not
        // from the transport.
        f.server.route(
            "POST", InventoryExceptionRepository::replenishmentPath,
            [](const StandInRequest&) { return StandInReply::json(Json::array({"task"}), 201); });
        QCOMPARE(failureMessage(
                     exceptionsOf(f).createReplenishment(cableVariant, "purchase_request", 1)),
                 QStringLiteral("The replenishment answer is not an object."));
        // Routing the same method and path again replaces the handler set above.
        f.server.route("POST", InventoryExceptionRepository::replenishmentPath,
                       [](const StandInRequest&) {
                           return StandInReply::json({{"id", 5}}, 201);
                       });
        const ReplenishmentResult partial =
            runToEnd(exceptionsOf(f).createReplenishment(cableVariant, "purchase_request", 1));
        // The numeric id is read as text, and the missing linked work id becomes the text "null"
        // instead of failing the call.
        QCOMPARE(partial.id, QStringLiteral("5"));
        QCOMPARE(partial.linkedWorkId, QStringLiteral("null"));
    }

    void quarantineReader_data() {
        QTest::addColumn<Json>("object");
        QTest::addColumn<double>("remaining");
        QTest::addColumn<QString>("reason");
        QTest::newRow("decimal text")
            << Json{{"id", "q"}, {"remaining_quantity", "2.5"}, {"reason", "Dented"}} << 2.5
            << "Dented";
        // A null and an unreadable quantity both give 0 without an error, so one damaged item
        // doesn't stop the reading.
        QTest::newRow("null remaining reads 0, no reason reads empty")
            << Json{{"id", "q"}, {"remaining_quantity", nullptr}} << 0.0 << "";
        QTest::newRow("unparsable reads 0")
            << Json{{"id", "q"}, {"remaining_quantity", "lots"}} << 0.0 << "";
    }
    void quarantineReader() {
        QFETCH(Json, object);
        QFETCH(double, remaining);
        QFETCH(QString, reason);
        const QuarantineItem item = QuarantineItem::fromJson(object);
        QCOMPARE(item.remainingQuantity, remaining);
        QCOMPARE(item.reason, reason);
    }

    void quantitiesThatAreNotFiniteAreNeverSent() {
        StandInFixture f;
        QVERIFY(f.started);
        signInAs(f, demoAccount);
        // Forgets the requests made by signing in, so the empty list at the end proves that
        // neither call sent anything.
        f.server.clearRequests();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QCOMPARE(failureMessage(exceptionsOf(f).receiveReturn(dispatchId, paperLine, quarantineCage,
                                                              "Torn", {}, nan, centralWarehouse)),
                 approvalops::nonFiniteQuantityMessage);
        // Infinity must be caught like NaN. JSON has no number for either of them, so the check
        // has to come before the body is built.
        QCOMPARE(failureMessage(exceptionsOf(f).createReplenishment(
                     cableVariant, "purchase_request", std::numeric_limits<double>::infinity())),
                 approvalops::nonFiniteQuantityMessage);
        QVERIFY(f.server.requests().isEmpty());
    }

    // No operation catches anything: the service's message or the missing answer reaches
    // the page unchanged, so it can show it or capture an offline draft.
    void failuresReachTheCaller_data() {
        QTest::addColumn<ExceptionCall>("call");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<StandInFault>("fault");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("answered");
        // Shared by the refused rows, whose expected message is the text from this error body.
        const StandInFault refused =
            StandInFault::status(422, standin::errorBody("RETURN_REFUSED", "Not returnable."));
        // Pairs an operation with the method and path its fault is set on. A disposition is listed
        // under the approvals path, because dispose files a request there.
        const struct {
            const char* name;
            ExceptionCall call;
            const char* method;
            const char* path;
        } calls[] = {
            {"return", ExceptionCall::Return, "POST", "/api/v1/kiv/inventory/returns"},
            {"quarantine list", ExceptionCall::List, "GET", "/api/v1/kiv/inventory/quarantine"},
            {"disposition", ExceptionCall::Dispose, "POST", "/api/v1/approvals/requests"},
            {"replenishment", ExceptionCall::Replenish, "POST",
             "/api/v1/kiv/inventory/replenishment-tasks"},
            {"transfer action", ExceptionCall::TransferAction, "POST",
             "/api/v1/kiv/inventory/replenishment-transfer-tasks/:id/actions"},
        };
        // Gives two rows per operation, ten in all; the malformed listing after the loop makes
        // eleven.
        for (const auto& c : calls) {
            QTest::addRow("%s refused", c.name) << c.call << c.method << c.path << refused
                                                << QStringLiteral("Not returnable.") << true;
            // The fault is persistent so that a further attempt would fail as well. No answer
            // arrives, hence the expected false.
            QTest::addRow("%s unreachable", c.name)
                << c.call << c.method << c.path << StandInFault::drop().persistent()
                << QStringLiteral("Cannot connect to Core QEL.") << false;
        }
        // An answer did arrive here, though its body can't be parsed, so the row expects true
        // together with the general message.
        QTest::newRow("quarantine list malformed")
            << ExceptionCall::List << "GET"
            << "/api/v1/kiv/inventory/quarantine" << StandInFault::malformedJson()
            << QStringLiteral("The server request failed.") << true;
    }
    void failuresReachTheCaller() {
        QFETCH(ExceptionCall, call);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(StandInFault, fault);
        QFETCH(QString, message);
        QFETCH(bool, answered);
        StandInFixture f;
        QVERIFY(f.started);
        signInAs(f, demoAccount);
        // Set after signing in, so that the fault meets the operation under test and not the
        // preparation.
        f.server.addFault(method, path, fault);
        // The result is empty when the call succeeds, so the check below also catches an operation
        // that swallows its failure.
        const std::optional<TransportFailure> failure = failureOf(runExceptionCall(f, call));
        QVERIFY(failure);
        QCOMPARE(ApiException::fromHttpError(*failure).message, message);
        // A failure with a response means the service refused or answered badly; one without means
        // it was not reached. Callers depend on this difference to choose between showing the
        // message and keeping a draft.
        QCOMPARE(failure->response().has_value(), answered);
    }
};

QTEST_GUILESS_MAIN(TestInventoryExceptionRepository)
#include "TestInventoryExceptionRepository.moc"
