#include "WarehouseTestSupport.h"

#include "core/config/AppConfig.h"
#include "features/warehouse/data/StockReload.h"

#include <QCoroTimer>
#include <QTest>

#include <chrono>

using namespace kiv;
using namespace kiv::testing;
using namespace std::chrono_literals;
using standin::StandInFault;

namespace {

// The line's own address: faults placed on it touch this line only and leave the dispatch's other
// lines working.
QString itemPath(int dispatch, int item) {
    return dispatchesPath + "/" + dispatchId(dispatch) + "/items/" + itemId(item);
}
// The action is the last path segment, "pack", "dispatch" or "cancel" in these tests.
QString actionPath(int dispatch, const char* action) {
    return dispatchesPath + "/" + dispatchId(dispatch) + "/" + action;
}

// Makes the stand-in's line newer than the one the client loaded.
void bumpServiceVersion(WarehouseFixture& f, int dispatch, int item) {
    for (Json& task : f.server.state().workspace()["warehouse"]["dispatches"]) {
        if (task["id"] != dispatchId(dispatch).toStdString())
            continue;
        for (Json& line : task["items"])
            if (line["id"] == itemId(item).toStdString())
                line["resource_version"] = line["resource_version"].get<int>() + 5;
    }
}

// The stock reload as the inventory sets it: counts its calls, notes how many dispatch lists
// the warehouse had fetched by then, and takes a while.
struct StockReloadProbe {
    // More than one call would mean that a single operation reloads the stock twice.
    int calls = 0;
    // Stays -1 until the first call, which tells "not called" from "called before a list was
    // fetched".
    int dispatchListsBefore = -1;
    // Turns true only after the wait, so it shows whether the operation awaited the reload or
    // merely started it.
    bool finished = false;

    void install(WarehouseFixture& f) {
        // The callback refers to this probe and to the fixture, so both must stay in place for as
        // long as a reload can run.
        stockReloadProvider.set(f.container, [this, &f]() -> QCoro::Task<> {
            ++calls;
            // Counted before the wait, so it tells what had been fetched when the stock reload
            // began, not when it ended.
            dispatchListsBefore = int(f.requestsTo(dispatchesPath).size());
            // An operation that does not await the reload would return within this time and find
            // finished still false.
            co_await QCoro::sleepFor(60ms);
            finished = true;
        });
    }
};

// What goes wrong with a pick. Unreachable and CaptureRefused both lose the request and differ in
// whether the queue takes the command; in the other three the service answers, and an answered
// pick is not captured.
enum class PickSetup { Unreachable, StaleVersion, RefusedWithoutBody, CaptureRefused, Malformed };

} // namespace

// Needed to use the enum as a test data column, and it has to stand outside any namespace.
Q_DECLARE_METATYPE(PickSetup)

class TestDispatchOperations : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pickOnline() {
        WarehouseFixture f;
        f.signIn();
        WarehouseNotifier& n = f.loaded();
        // The task is kept rather than run, so the next line sees the state before the answer is
        // in.
        auto picking = n.togglePickItem(dispatchId(1), itemId(1), true);
        QVERIFY(f.item(dispatchId(1), itemId(1))->isPicked); // at once
        runToEnd(std::move(picking));
        const auto sent = f.requestsTo(itemPath(1, 1));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].method, QStringLiteral("PATCH"));
        // The body is compared as text, which also rules out further fields. Version 3 is the one
        // the line was loaded with, and the service counts it up to 4.
        QCOMPARE(QString::fromStdString(sent[0].json()->dump()),
                 QStringLiteral(R"({"is_picked":true,"resource_version":3})"));
        // The answer's dispatch replaced the local one: the service moved the version on.
        QCOMPARE(f.item(dispatchId(1), itemId(1))->resourceVersion, qint64(4));
        QVERIFY(f.item(dispatchId(1), itemId(1))->isPicked);
        QCOMPARE(f.warehouse().operationError, std::optional<QString>());
    }

    // Two lines of one variant from different bins: only the ticked line changes and is sent,
    // online and offline.
    void linesOfOneVariantAreTickedApart_data() {
        QTest::addColumn<bool>("offline");
        QTest::newRow("online") << false;
        QTest::newRow("offline") << true;
    }
    void linesOfOneVariantAreTickedApart() {
        QFETCH(bool, offline);
        WarehouseFixture f;
        f.signIn();
        f.startContinuity();
        WarehouseNotifier& n = f.loaded();
        // The test rests on this: with different products, a tick matched by product instead of by
        // line would go unnoticed.
        QCOMPARE(f.item(dispatchId(4), itemId(5))->productId,
                 f.item(dispatchId(4), itemId(6))->productId);
        if (offline)
            f.server.addFault("PATCH", itemPath(4, 6), StandInFault::drop().persistent());
        auto picking = n.togglePickItem(dispatchId(4), itemId(6), true);
        QVERIFY(!f.item(dispatchId(4), itemId(5))->isPicked);
        QVERIFY(f.item(dispatchId(4), itemId(6))->isPicked);
        runToEnd(std::move(picking));
        QCOMPARE(f.requestsTo(itemPath(4, 5)).size(), 0);
        QVERIFY(!f.item(dispatchId(4), itemId(5))->isPicked);
        QVERIFY(f.item(dispatchId(4), itemId(6))->isPicked);
        const QList<OfflineCommand> commands = f.state().commands;
        // Online the answer settles the pick and the queue stays empty; offline there is one
        // command, and it names the line, not the product.
        QCOMPARE(commands.size(), offline ? 1 : 0);
        if (offline)
            QCOMPARE(commands[0].resourceId, std::optional(itemId(6)));
    }

    void pickFailures_data() {
        QTest::addColumn<PickSetup>("setup");
        QTest::addColumn<bool>("captured");
        QTest::addColumn<bool>("picked"); // the line's flag afterwards
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("reloaded");

        // The tick stays although nothing reached the service, because the queued command will
        // deliver it.
        QTest::newRow("service unreachable: captured, no message")
            << PickSetup::Unreachable << true << true << "" << false;
        // The reload puts the service's line over the local tick, so the line ends up open again.
        QTest::newRow("stale version: the service's message and a reload")
            << PickSetup::StaleVersion << false << false
            << "This line was changed meanwhile. Reload and try again." << true;
        QTest::newRow("refused without body") << PickSetup::RefusedWithoutBody << false << false
                                              << WarehouseNotifier::pickFailedMessage << true;
        // With no command to deliver it, the tick must not stay. It is undone locally, without a
        // reload, as the service cannot be reached anyway.
        QTest::newRow("capture refused: the tick is taken back")
            << PickSetup::CaptureRefused << false << false
            << ContinuityNotifier::authorizationExpiredMessage << false;
        // The stand-in's broken answer carries nothing it did, so the reload shows the line open.
        QTest::newRow("unreadable answer: reloaded, not captured")
            << PickSetup::Malformed << false << false << "" << true;
    }
    void pickFailures() {
        QFETCH(PickSetup, setup);
        QFETCH(bool, captured);
        QFETCH(bool, picked);
        QFETCH(QString, error);
        QFETCH(bool, reloaded);
        WarehouseFixture f;
        f.signIn();
        f.startContinuity();
        WarehouseNotifier& n = f.loaded();
        const QString path = itemPath(1, 1);
        switch (setup) {
        case PickSetup::Unreachable:
            f.server.addFault("PATCH", path, StandInFault::drop().persistent());
            break;
        case PickSetup::StaleVersion:
            bumpServiceVersion(f, 1, 1);
            break;
        case PickSetup::RefusedWithoutBody:
            // A 502 is an answer, so nothing is captured; having no body it offers no message
            // either, and the notifier uses its own.
            f.server.addFault("PATCH", path, StandInFault::status(502, QByteArray(), "text/plain"));
            break;
        case PickSetup::CaptureRefused:
            // Two things are needed here: the dropped request makes the notifier try to capture,
            // and the grant that ran out a minute ago makes the queue refuse. The expiry is set
            // after the load, so signing in and loading are not touched by it.
            f.server.addFault("PATCH", path, StandInFault::drop().persistent());
            f.setGrantExpiry(f.container, QDateTime::currentDateTimeUtc().addSecs(-60));
            break;
        case PickSetup::Malformed:
            f.server.addFault("PATCH", path, StandInFault::malformedJson());
            break;
        }
        // Taken after the first load, so any list beyond this count was fetched because of the
        // pick.
        const int listsBefore = int(f.requestsTo(dispatchesPath).size());

        runToEnd(n.togglePickItem(dispatchId(1), itemId(1), true));

        QCOMPARE(f.item(dispatchId(1), itemId(1))->isPicked, picked);
        // An empty text in the table stands for no message at all.
        QCOMPARE(f.warehouse().operationError,
                 error.isEmpty() ? std::nullopt : std::optional(error));
        QCOMPARE(int(f.requestsTo(dispatchesPath).size()) > listsBefore, reloaded);
        const QList<OfflineCommand> commands = f.state().commands;
        QCOMPARE(commands.size(), captured ? 1 : 0);
        if (captured) {
            const OfflineCommand& command = commands[0];
            QCOMPARE(command.commandType, QStringLiteral("pick_confirmation"));
            QCOMPARE(command.resourceType, QStringLiteral("warehouse_dispatch_item"));
            QCOMPARE(command.resourceId, std::optional(itemId(1)));
            // The version the client saw when it ticked the line, not one learned later.
            QCOMPARE(command.lastKnownVersion, qint64(3));
            QCOMPARE(payloadWithoutOnlineKey(command), QByteArray(R"({"isPicked":true})"));
            // The key the pick was sent with, so its replay is that same pick.
            QCOMPARE(onlineKeyOf(command).toUtf8(),
                     f.requestsTo(path).last().header("Idempotency-Key"));
            QVERIFY(onlineKeyOf(command).startsWith("desktop-pick-"));
        }
        // Runs in the rows without a message too, where clearing must simply change nothing.
        n.clearOperationError();
        QCOMPARE(f.warehouse().operationError, std::optional<QString>());
    }

    void packOnline() {
        WarehouseFixture f;
        f.signIn();
        WarehouseNotifier& n = f.loaded();
        runToEnd(n.togglePickItem(dispatchId(1), itemId(1), true));
        QVERIFY(runToEnd(n.packDispatchTask(dispatchId(1))));
        QCOMPARE(f.dispatch(dispatchId(1))->status, DispatchTask::packed);
        // Packing sends no body; the path already says which dispatch is meant.
        QCOMPARE(f.requestsTo(actionPath(1, "pack")).first().body, QByteArray());
    }

    void packRefused() {
        WarehouseFixture f;
        f.signIn();
        WarehouseNotifier& n = f.loaded();
        QVERIFY(!runToEnd(n.packDispatchTask(dispatchId(1)))); // a line is not picked
        QCOMPARE(f.warehouse().operationError,
                 std::optional(QStringLiteral("Pick every line before packing.")));
        // The first list belongs to loaded(), the second to the reload after the refusal.
        QCOMPARE(f.requestsTo(dispatchesPath).size(), 2); // reloaded
        QCOMPARE(f.dispatch(dispatchId(1))->status, DispatchTask::picking);
    }

    // Versions 3 and 5, one line not picked: the highest version and "not all picked".
    void packOffline() {
        WarehouseFixture f;
        f.signIn();
        f.startContinuity();
        WarehouseNotifier& n = f.loaded();
        f.server.addFault("POST", actionPath(1, "pack"), StandInFault::drop().persistent());
        // True here means accepted for later, not packed: the command is in the queue and the
        // status below remains picking until the service has packed it.
        QVERIFY(runToEnd(n.packDispatchTask(dispatchId(1))));
        QCOMPARE(f.dispatch(dispatchId(1))->status, DispatchTask::picking);
        QCOMPARE(f.warehouse().operationError, std::optional<QString>());
        const QList<OfflineCommand> commands = f.state().commands;
        QCOMPARE(commands.size(), 1);
        QCOMPARE(commands[0].commandType, QStringLiteral("pack_evidence"));
        QCOMPARE(commands[0].resourceType, QStringLiteral("warehouse_dispatch"));
        QCOMPARE(commands[0].resourceId, std::optional(dispatchId(1)));
        // The lines have versions 3 and 5, and the command carries the higher one for the whole
        // dispatch.
        QCOMPARE(commands[0].lastKnownVersion, qint64(5));
        // Comes from the local lines. The open line does not prevent the capture; the command just
        // reports it.
        QCOMPARE(payloadWithoutOnlineKey(commands[0]), QByteArray(R"({"allItemsPicked":false})"));
        QCOMPARE(onlineKeyOf(commands[0]).toUtf8(),
                 f.requestsTo(actionPath(1, "pack")).last().header("Idempotency-Key"));
    }

    void packOfflineCaptureRefused() {
        WarehouseFixture f;
        f.signIn();
        f.startContinuity();
        WarehouseNotifier& n = f.loaded();
        f.server.addFault("POST", actionPath(1, "pack"), StandInFault::drop().persistent());
        f.setGrantExpiry(f.container, QDateTime::currentDateTimeUtc().addSecs(-60));
        // A pack that can be neither sent nor captured throws, whereas a pick in the same position
        // puts its message into operationError.
        QVERIFY_THROWS_EXCEPTION(StateError, runToEnd(n.packDispatchTask(dispatchId(1))));
        QCOMPARE(f.state().commands.size(), 0);
    }

    // Shipping and cancelling reload the warehouse state, then the stock, and only then end.
    void shipAndCancel_data() {
        // The action is both the path segment and the choice of method: "dispatch" calls
        // executeDispatch, "cancel" calls cancelDispatch.
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("dispatch");
        QTest::addColumn<QString>("status");
        QTest::newRow("ship a packed dispatch") << "dispatch" << 5 << DispatchTask::dispatched;
        QTest::newRow("cancel while picking") << "cancel" << 2 << DispatchTask::cancelled;
    }
    void shipAndCancel() {
        QFETCH(QString, action);
        QFETCH(int, dispatch);
        QFETCH(QString, status);
        WarehouseFixture f;
        f.signIn();
        WarehouseNotifier& n = f.loaded();
        // Installed after the load and before the operation, so each call it counts belongs to the
        // operation.
        StockReloadProbe stock;
        stock.install(f);
        const bool done =
            runToEnd(action == "dispatch"
                         ? n.executeDispatch(dispatchId(dispatch))
                         : n.cancelDispatch(dispatchId(dispatch), "Customer called to cancel"));
        QVERIFY(done);
        QCOMPARE(f.dispatch(dispatchId(dispatch))->status, status);
        QCOMPARE(stock.calls, 1);
        QVERIFY(stock.finished);                // awaited before the result
        // One list from loaded() and one from the reload make 2; a stock reload started too early
        // would have noted 1.
        QCOMPARE(stock.dispatchListsBefore, 2); // after the warehouse reload
        const auto sent = f.requestsTo(actionPath(dispatch, qPrintable(action)));
        QCOMPARE(sent.size(), 1);
        // Shipping sends no body, cancelling sends the reason and nothing else.
        QCOMPARE(sent[0].body, action == "dispatch"
                                   ? QByteArray()
                                   : QByteArray(R"({"reason":"Customer called to cancel"})"));
    }

    void shipAndCancelFailures_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("dispatch");
        QTest::addColumn<bool>("unreachable");
        QTest::addColumn<QString>("error");
        QTest::newRow("ship unreachable")
            << "dispatch" << 5 << true << WarehouseNotifier::shipFailedMessage;
        // No fault is placed for this row: dispatch 1 is still being picked and the service itself
        // refuses, so its own message is expected.
        QTest::newRow("ship refused")
            << "dispatch" << 1 << false << "Pack the dispatch before shipping.";
        QTest::newRow("cancel unreachable")
            << "cancel" << 2 << true << WarehouseNotifier::cancelFailedMessage;
        // Dispatch 6 has already been shipped, and this refusal too comes from the service.
        QTest::newRow("cancel a shipped dispatch")
            << "cancel" << 6 << false << "This dispatch can no longer be cancelled.";
    }
    void shipAndCancelFailures() {
        QFETCH(QString, action);
        QFETCH(int, dispatch);
        QFETCH(bool, unreachable);
        QFETCH(QString, error);
        WarehouseFixture f;
        f.signIn();
        // The queue runs although nothing may enter it; otherwise the empty queue at the end would
        // prove nothing.
        f.startContinuity();
        WarehouseNotifier& n = f.loaded();
        StockReloadProbe stock;
        stock.install(f);
        const QString path = actionPath(dispatch, qPrintable(action));
        if (unreachable)
            f.server.addFault("POST", path, StandInFault::drop().persistent());
        // A copy from before the operation, as the reload replaces the list it is taken from.
        const DispatchTask before = *f.dispatch(dispatchId(dispatch));
        const bool done = runToEnd(action == "dispatch"
                                       ? n.executeDispatch(dispatchId(dispatch))
                                       : n.cancelDispatch(dispatchId(dispatch), "Wrong address"));
        QVERIFY(!done);
        QCOMPARE(f.warehouse().operationError, std::optional(error));
        QCOMPARE(f.dispatch(dispatchId(dispatch))->status, before.status);
        QCOMPARE(f.requestsTo(dispatchesPath).size(), 2); // reloaded
        // The stock is reloaded only when the dispatch really was shipped or cancelled.
        QCOMPARE(stock.calls, 0);
        QCOMPARE(f.state().commands.size(), 0); // never captured
    }

    void shipUnknownDispatchSendsNothing() {
        WarehouseFixture f;
        f.signIn();
        WarehouseNotifier& n = f.loaded();
        // Leaves only what the call itself sends, so an empty list of lines shows that there was
        // not even a reload.
        f.server.clearRequests();
        // An id that no loaded dispatch has gives false quietly, without a message for the user.
        QVERIFY(!runToEnd(n.executeDispatch(QStringLiteral("a2000000-missing"))));
        QCOMPARE(f.requestLines(), QStringList());
        QCOMPARE(f.warehouse().operationError, std::optional<QString>());
    }

    // Without an inventory to reload, shipping still completes.
    void shipWithoutStockReload() {
        // No probe is installed, so stockReloadProvider keeps the value it starts with, and the
        // operation must cope with that.
        WarehouseFixture f;
        f.signIn();
        WarehouseNotifier& n = f.loaded();
        QVERIFY(runToEnd(n.executeDispatch(dispatchId(5))));
        QCOMPARE(f.dispatch(dispatchId(5))->status, DispatchTask::dispatched);
    }
};

QTEST_GUILESS_MAIN(TestDispatchOperations)
#include "TestDispatchOperations.moc"
