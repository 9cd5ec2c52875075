/*
 * Tests how WarehouseNotifier loads a store's warehouses, bins and dispatches and how it writes
 * warehouses and bins. A load asks for the warehouse list, then for each warehouse's bins at the
 * same time, then for the dispatches, and the tests delay, break or overlap these stages. In the
 * write tests the local list is compared with the requests sent and, where it matters, with a
 * later reload, which shows what the service really holds. Each test has its own fixture and
 * server; most wait for a first good load before they place a fault, as a fault placed earlier
 * would hit that load instead.
 */
#include "WarehouseTestSupport.h"

#include "core/config/AppConfig.h"
#include "features/warehouse/domain/WarehouseConflictException.h"

#include <QTest>

using namespace kiv;
using namespace kiv::testing;
using standin::StandInFault;
using standin::StandInReply;
using standin::StandInRequest;
using standin::StandInServer;

namespace {

const QString loadError = WarehouseNotifier::loadErrorMessage;

// How a reload is bent after a first good load.
enum class Fault {
    // Only the dispatch list fails, after the warehouses and bins have arrived.
    DispatchesRefused,
    // No answer at all, so there is no message from the service to show.
    WarehousesUnreachable,
    WarehousesFailWithBody,
    // One failing bin list is enough to fail the warehouses and bins as a whole.
    BinsFailWithBody,
    // From here on the service does answer, but with something the readers do not accept. The
    // notifier treats that differently from a failure: the lists stay and the snapshot is not
    // used.
    WarehousesMalformed,
    WarehouseRecordRefused,
    DispatchesMalformed,
    DispatchRecordRefused,
    DispatchesNotAList,
};

// Bends the server for the next reload, so it is called after the first load. Faults disturb the
// existing answer, while the route calls put another answer in its place.
void apply(Fault fault, WarehouseFixture& f) {
    auto& server = f.server;
    const Json down = standin::errorBody(QStringLiteral("DOWN"), QStringLiteral("Down."));
    switch (fault) {
    case Fault::DispatchesRefused:
        server.addFault("GET", dispatchesPath,
                        StandInFault::status(403, standin::errorBody("FORBIDDEN", "No.")));
        break;
    case Fault::WarehousesUnreachable:
        server.addFault("GET", warehousesPath, StandInFault::drop().persistent());
        break;
    case Fault::WarehousesFailWithBody:
        server.addFault("GET", warehousesPath, StandInFault::status(500, down));
        break;
    case Fault::BinsFailWithBody:
        // The pattern fits the bin list of any warehouse. The fault is neither persistent nor
        // repeated, so one of the three requests fails and the others are answered.
        server.addFault("GET", locationsPattern, StandInFault::status(503, down));
        break;
    case Fault::WarehousesMalformed:
        server.addFault("GET", warehousesPath, StandInFault::malformedJson());
        break;
    case Fault::WarehouseRecordRefused:
        // The braces build a list with one object, whose dock count is the string "2" where a
        // number is wanted.
        server.route("GET", warehousesPath, [](const StandInRequest&) {
            return StandInReply::json(Json::array({{{"id", "w"}, {"receiving_dock_count", "2"}}}));
        });
        break;
    case Fault::DispatchesMalformed:
        server.addFault("GET", dispatchesPath, StandInFault::malformedJson());
        break;
    case Fault::DispatchRecordRefused:
        // The list itself is sound, but its one record has a string where its items should be a
        // list.
        server.route("GET", dispatchesPath, [](const StandInRequest&) {
            return StandInReply::json(Json::array({{{"id", "d"}, {"items", "none"}}}));
        });
        break;
    case Fault::DispatchesNotAList:
        server.route("GET", dispatchesPath, [](const StandInRequest&) {
            // Valid JSON of the wrong shape: the list is wrapped in an object instead of being the
            // answer itself.
            return StandInReply::json({{"data", Json::array()}});
        });
        break;
    }
}

// A bin as the client makes it before the service knows it: the id is a local one that must give
// way to the service's, and the kind is in its display spelling, "Pick Face".
BinLocation newBin(const QString& warehouse, const QString& code) {
    return BinLocation{.id = QStringLiteral("bin-1767225600000"),
                       .warehouseId = warehouse,
                       .zone = QStringLiteral("D"),
                       .aisle = QStringLiteral("09"),
                       .rack = QStringLiteral("1"),
                       .code = code,
                       .kind = QStringLiteral("Pick Face"),
                       .status = QStringLiteral("Active"),
                       .mapX = 500,
                       .mapY = 80};
}

} // namespace

// Lets the enum be a test data column; it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Fault)

class TestWarehouseNotifier : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loadsTheSelectedStore() {
        WarehouseFixture f;
        QVERIFY(f.started);
        f.signIn();
        // Drops the requests made while signing in, so the five counted below are those of the
        // load.
        f.server.clearRequests();
        f.loaded();
        const WarehouseState& s = f.warehouse();
        QCOMPARE(idsOf(s.warehouses),
                 (QStringList{warehouseId(1), warehouseId(2), warehouseId(3)}));
        // Bins in warehouse order, each warehouse's in the service's order.
        QCOMPARE(s.bins.size(), centralBins + 12 + 12);
        QCOMPARE(s.bins.first().id, binId(1));
        // The first warehouse's bins fill the places 0 to centralBins - 1, so this index is the
        // first bin of the second warehouse.
        QCOMPARE(s.bins[centralBins].warehouseId, warehouseId(2));
        QCOMPARE(s.bins.last().warehouseId, warehouseId(3));
        QCOMPARE(s.dispatchTasks.size(), 8);
        QVERIFY(!s.usingOfflineSnapshot);
        QCOMPARE(s.loadError, std::optional<QString>());
        // The bin lists go out at once, so they may arrive in any order.
        QStringList lines = f.requestLines();
        // One warehouse list, three bin lists and one dispatch list.
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines.first(), "GET " + warehousesPath);
        QCOMPARE(lines.last(), "GET " + dispatchesPath);
        // The first and last places are fixed, and the three between them are sorted before
        // comparing. The expected lines are not sorted, which works as long as the ids of
        // warehouses 1 to 3 rise with their numbers.
        QStringList binLists = lines.mid(1, 3);
        binLists.sort();
        QStringList expected;
        for (int n : {1, 2, 3})
            expected.append("GET " + warehousesPath + "/" + warehouseId(n) + "/locations");
        QCOMPARE(binLists, expected);
    }

    void withoutStoreNothingIsSent() {
        WarehouseFixture f;
        f.signIn();
        // A session with a tenant but no store. It is set before the notifier is created, so the
        // notifier never sees the store that signIn() chose.
        apiSessionProvider.set(f.container, ApiSession{.accessToken = QStringLiteral("t"),
                                                       .userId = QStringLiteral("u"),
                                                       .tenantId = QStringLiteral("x")});
        f.server.clearRequests();
        WarehouseNotifier& n = f.create();
        // Even a refresh asked for directly sends nothing while no store is selected.
        runToEnd(n.refresh());
        QCOMPARE(f.requestLines(), QStringList());
        QCOMPARE(f.warehouse(), WarehouseState{});
        // Signing out leaves the lists as they are; it is no store change to follow.
        apiSessionProvider.set(f.container, std::nullopt);
        QCOMPARE(f.warehouse(), WarehouseState{});
    }

    // The old store's answers are never stored, whether the warehouse list or the bins were
    // on their way when the store changed; the state passes through a fresh loading state.
    void storeSwitchDuringLoad_data() {
        QTest::addColumn<QString>("delayed");
        // How many requests the delay is spent on: three for the bins, one for each of the old
        // store's warehouses.
        QTest::addColumn<int>("count");
        QTest::newRow("warehouse list on its way") << warehousesPath << 1;
        QTest::newRow("bins on their way") << locationsPattern << 3;
        QTest::newRow("dispatches on their way") << dispatchesPath << 1;
    }
    void storeSwitchDuringLoad() {
        QFETCH(QString, delayed);
        QFETCH(int, count);
        WarehouseFixture f;
        f.signIn();
        // The delay is limited to the old store's requests, so the new store's answers are not
        // held up and overtake them.
        f.server.addFault("GET", delayed, StandInFault::delay(600).times(count));
        f.create();
        // The store may change only once the load has begun. The filter on "/locations" serves the
        // bins row, whose delayed value is a pattern and not the path of a request.
        QTRY_VERIFY(f.requestsTo(delayed).size() + f.requestLines().filter("/locations").size() >
                    0);
        f.grantFor(f.container, northCompany, northStore);
        QVERIFY(f.waitFor(
            [](const WarehouseState& s) { return !s.isLoading && s.dispatchTasks.size() == 1; }));
        QTest::qWait(800); // the old store's answers have all arrived by now
        // Read after the wait, which is longer than the delay of 600 ms, so a late answer that was
        // wrongly stored would show here.
        const WarehouseState& s = f.warehouse();
        QCOMPARE(idsOf(s.warehouses), (QStringList{warehouseId(9), warehouseId(10)}));
        QCOMPARE(s.bins.size(), 13);
        QCOMPARE(s.dispatchTasks.first().id, dispatchId(9));
        // Only in this row was the warehouse list itself late, so only here must the old
        // warehouses be missing from each recorded state. In the other rows they may have arrived
        // before the switch.
        if (delayed == warehousesPath) {
            for (const WarehouseState& seen : f.history)
                QVERIFY2(!idsOf(seen.warehouses).contains(warehouseId(1)),
                         "the old store's warehouses were stored");
        }
        // The loading state is soon replaced, so it is looked up in the recorded history and not
        // in the current state.
        QVERIFY(f.history.contains(WarehouseState::freshLoading()));
    }

    // Two reloads overlap and the older one's bins answer last: the newer state stays, so a
    // bin deleted in between does not come back.
    void overlappingReloadsTheNewerWins() {
        WarehouseFixture f;
        f.signIn();
        WarehouseNotifier& n = f.loaded();
        const QList<WarehouseLocation> warehouses = f.warehouse().warehouses;
        // Fetches the bin list of each warehouse as the service gives it now, keyed by path, so
        // that the route below can pick the right body from request.path.
        const auto bodies = [&] {
            QHash<QString, Json> out;
            for (const WarehouseLocation& w : warehouses) {
                const QString path = warehousesPath + "/" + w.id + "/locations";
                out.insert(path, runToEnd(f.client()->get(path)).body);
            }
            return out;
        };
        const QHash<QString, Json> before = bodies();
        // The delete goes through the plain client, past the notifier, whose state therefore still
        // holds the bin until a reload removes it.
        runToEnd(f.client()->del(warehousesPath + "/" + warehouseId(1) + "/locations/" + binId(2)));
        const QHash<QString, Json> after = bodies();
        // The older reload's answers show the bins from before the delete, and arrive last.
        auto older = std::make_shared<bool>(false);
        // The handler copies the shared pointer and both tables, so the test can switch it from
        // the newer to the older bodies while requests are open.
        f.server.route("GET", locationsPattern, [=](const StandInRequest& request) {
            return StandInReply::json((*older ? before : after).value(request.path));
        });
        // One delay for each warehouse: the first refresh uses them all up, and the second is
        // answered at once.
        f.server.addFault("GET", locationsPattern,
                          StandInFault::delay(600).times(int(warehouses.size())));
        f.server.clearRequests();
        auto first = n.refresh();
        // The older reload must have sent all its bin requests before the newer one starts, or the
        // newer one would take some of the delays.
        QTRY_COMPARE(f.requestLines().filter("/locations").size(), warehouses.size());
        // The switch to the older bodies comes only after this has ended; before that, the newer
        // reload itself would be given the deleted bin.
        runToEnd(n.refresh());
        QVERIFY(!f.warehouse().isLoading);
        *older = true;
        QTest::qWait(900); // the older reload's answers have arrived by now
        const QList<BinLocation> bins = f.warehouse().bins;
        QVERIFY(std::none_of(bins.cbegin(), bins.cend(),
                             [](const BinLocation& b) { return b.id == binId(2); }));
        // Checked again, because the late end of the older reload must not bring the loading state
        // back either.
        QVERIFY(!f.warehouse().isLoading);
    }

    // What a failed reload leaves. A failed dispatch list alone keeps the warehouses and bins
    // just loaded (and the dispatches of before) and says so on the dispatch page only; the
    // snapshot then stands in for the dispatches alone.
    void reloadFailures_data() {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<bool>("snapshot");
        QTest::addColumn<int>("warehouses");
        QTest::addColumn<int>("bins");
        QTest::addColumn<int>("dispatches");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<QString>("error");         // empty: none
        QTest::addColumn<QString>("dispatchError"); // empty: none

        const QString body = QStringLiteral("Down.");
        // The first warehouse's bins and 12 for each of the other two.
        const int loadedBins = centralBins + 24;
        // The eight dispatches are those of the first load, and the service's "No." goes to
        // dispatchError while loadError stays empty.
        QTest::newRow("dispatches refused, no snapshot")
            << Fault::DispatchesRefused << false << 3 << loadedBins << 8 << false << ""
            << "No.";
        QTest::newRow("dispatches refused, snapshot")
            << Fault::DispatchesRefused << true << 3 << loadedBins << 2 << true << ""
            << "";
        // Now the snapshot stands in for everything: it brings 3 bins and 2 dispatches but no
        // warehouses.
        QTest::newRow("warehouses unreachable, snapshot")
            << Fault::WarehousesUnreachable << true << 0 << 3 << 2 << true << ""
            << "";
        // Without a snapshot the lists are emptied rather than kept, and the message says why.
        QTest::newRow("warehouses unreachable, no snapshot")
            << Fault::WarehousesUnreachable << false << 0 << 0 << 0 << false << loadError << "";
        // The same result as an unreachable service, except that the message is the one from the
        // answer's body.
        QTest::newRow("warehouses fail with a body")
            << Fault::WarehousesFailWithBody << false << 0 << 0 << 0 << false << body << "";
        QTest::newRow("one bin list fails with a body")
            << Fault::BinsFailWithBody << false << 0 << 0 << 0 << false << body << "";
        // Answers the readers refuse end the load and keep the lists.
        QTest::newRow("warehouse list malformed") << Fault::WarehousesMalformed << true << 3
                                                  << loadedBins << 8 << false << loadError << "";
        QTest::newRow("warehouse record refused") << Fault::WarehouseRecordRefused << false << 3
                                                  << loadedBins << 8 << false << loadError << "";
        // A snapshot is at hand but not used: an unreadable answer is no sign of being offline, so
        // the eight dispatches stay.
        QTest::newRow("dispatch list malformed") << Fault::DispatchesMalformed << true << 3
                                                 << loadedBins << 8 << false << "" << loadError;
        QTest::newRow("dispatch record refused") << Fault::DispatchRecordRefused << false << 3
                                                 << loadedBins << 8 << false << "" << loadError;
        QTest::newRow("dispatch list not a list") << Fault::DispatchesNotAList << false << 3
                                                  << loadedBins << 8 << false << "" << loadError;
    }
    void reloadFailures() {
        QFETCH(Fault, fault);
        QFETCH(bool, snapshot);
        QFETCH(int, warehouses);
        QFETCH(int, bins);
        QFETCH(int, dispatches);
        QFETCH(bool, offline);
        QFETCH(QString, error);
        QFETCH(QString, dispatchError);

        WarehouseFixture f;
        f.signIn();
        if (snapshot)
            f.withSnapshot();
        else
            f.withoutSnapshot();
        // The snapshot is set up or ruled out before this first load, and the fault comes after
        // it, so the load itself is good in each row.
        WarehouseNotifier& n = f.loaded();
        const QList<BinLocation> loaded = f.warehouse().bins;
        apply(fault, f);
        runToEnd(n.refresh());

        const WarehouseState& s = f.warehouse();
        QVERIFY(!s.isLoading);
        QCOMPARE(s.warehouses.size(), warehouses);
        QCOMPARE(s.bins.size(), bins);
        QCOMPARE(s.dispatchTasks.size(), dispatches);
        QCOMPARE(s.usingOfflineSnapshot, offline);
        QCOMPARE(s.loadError, error.isEmpty() ? std::nullopt : std::optional(error));
        QCOMPARE(s.dispatchError,
                 dispatchError.isEmpty() ? std::nullopt : std::optional(dispatchError));
        // Compared as whole records, so a bin that came back with a field missing would fail
        // although the count is right.
        if (warehouses > 0)
            QCOMPARE(s.bins, loaded); // the service's bins, capacities and all
        if (offline)
            QCOMPARE(s.dispatchTasks.first().status, DispatchTask::picking);
        // Bins are marked as snapshot bins exactly when no warehouses are left. In the rows that
        // end without bins the loop has nothing to check.
        for (const BinLocation& bin : s.bins)
            QCOMPARE(bin.fromOfflineSnapshot, warehouses == 0);
    }

    // A bin built from the offline snapshot lacks most fields (capacity 0 among them): it is
    // never written back, nor deleted on its word.
    void snapshotBinsAreNeverWritten() {
        WarehouseFixture f;
        f.signIn();
        f.withSnapshot();
        WarehouseNotifier& n = f.loaded();
        apply(Fault::WarehousesUnreachable, f);
        runToEnd(n.refresh());
        // Makes sure the snapshot was used, as first() on an empty list is not allowed.
        QVERIFY(!f.warehouse().bins.isEmpty());
        const BinLocation offline = f.warehouse().bins.first();
        QVERIFY(offline.fromOfflineSnapshot);
        f.server.clearRequests();
        // Carries the same id as the stored bin but no longer the mark, so the notifier can refuse
        // it only by looking up the bin it holds.
        BinLocation edited = offline;
        edited.fromOfflineSnapshot = false; // as the editor builds it from the form
        edited.notes = QStringLiteral("edited offline");
        QString refusal;
        try {
            // updateBin refuses by throwing, whereas deleteBin below returns its refusals with the
            // result, which is why the two are checked in different ways.
            runToEnd(n.updateBin(edited));
        } catch (const StateError& error) {
            refusal = error.message();
        }
        QCOMPARE(refusal, WarehouseNotifier::snapshotBinMessage);
        const BinDeleteResult deleted = runToEnd(n.deleteBin(offline.id));
        QCOMPARE(deleted.deleted, 0);
        QCOMPARE(deleted.refused.size(), 1);
        QCOMPARE(deleted.refused.first().message, WarehouseNotifier::snapshotBinMessage);
        // The refused delete must not take the bin out of the list, not even for a moment that a
        // reload would repair, as no request was sent.
        QCOMPARE(f.warehouse().bins.first(), offline);
        QCOMPARE(f.requestLines(), QStringList());
    }

    void warehouseWrites_data() {
        QTest::addColumn<bool>("create");
        QTest::addColumn<bool>("fails");
        QTest::newRow("create") << true << false;
        QTest::newRow("create refused") << true << true;
        QTest::newRow("update") << false << false;
        QTest::newRow("update refused") << false << true;
    }
    void warehouseWrites() {
        QFETCH(bool, create);
        QFETCH(bool, fails);
        WarehouseFixture f;
        f.signIn();
        WarehouseNotifier& n = f.loaded();
        const QList<WarehouseLocation> before = f.warehouse().warehouses;
        // A new warehouse starts with a made-up local id; an update takes the second loaded one,
        // so a write that always hit the first would be noticed.
        WarehouseLocation edited =
            create ? WarehouseLocation{.id = QStringLiteral("wh-17672256")} : before[1];
        edited.name = QStringLiteral("Quincy Returns");
        edited.status = QStringLiteral("Maintenance");
        const QString method = create ? "POST" : "PATCH";
        const QString path = create ? warehousesPath : warehousesPath + "/" + edited.id;
        if (fails)
            f.server.addFault(
                method, path,
                StandInFault::status(422, standin::errorBody("INVALID", "Bad name.")));
        f.server.clearRequests();

        // Started but not awaited, so the checks that follow see the list as it is before the
        // service has answered.
        auto writing = create ? n.addWarehouse(edited) : n.updateWarehouse(edited);
        // The list changes before the answer arrives.
        QVERIFY(idsOf(f.warehouse().warehouses).contains(edited.id));
        QCOMPARE(
            std::find(f.warehouse().warehouses.cbegin(), f.warehouse().warehouses.cend(), edited)
                ->name,
            edited.name);
        const WarehouseWriteResult result = runToEnd(std::move(writing));

        QCOMPARE(result.saved, !fails);
        QCOMPARE(result.message, fails ? QStringLiteral("Bad name.") : QString());
        const auto sent = f.requestsTo(path);
        QCOMPARE(sent.size(), 1);
        const Json body = *sent[0].json();
        // store_id leads the body, and the status is sent in lower case: "Maintenance" goes out as
        // "maintenance".
        QCOMPARE(body.begin().key(), std::string("store_id"));
        QCOMPARE(body["store_id"].get<std::string>(), centralStore.toStdString());
        QCOMPARE(body["status"].get<std::string>(), std::string("maintenance"));
        // The service gives new warehouses their id and finds existing ones by the path, so the
        // body must not name one.
        QVERIFY(!body.contains("id"));

        const QList<WarehouseLocation> after = f.warehouse().warehouses;
        if (create && !fails) {
            QCOMPARE(after.size(), 4);
            QVERIFY(!idsOf(after).contains(edited.id)); // the service's row took its place
            QCOMPARE(after.last().name, edited.name);
            // The reload has to show the same row that the create left, so the service's answer
            // was stored completely.
            runToEnd(n.refresh());
            QCOMPARE(f.warehouse().warehouses.last(), after.last());
        } else if (create) {
            // The row added in advance is gone again, and the others are untouched and in their
            // old order.
            QCOMPARE(after, before);
        } else if (!fails) {
            QCOMPARE(after[1].name, edited.name);
        } else {
            QCOMPARE(after, before); // repaired by the reload
            // The PATCH went to the warehouse's own path, so the one request counted here is the
            // reload that put the old row back.
            QCOMPARE(f.requestsTo(warehousesPath).size(), 1);
        }
    }

    void addBin_data() {
        QTest::addColumn<QString>("code");
        // A positive number makes the service answer with that status, 0 leaves it to its own
        // rules, and -1 drops the connection.
        QTest::addColumn<int>("status"); // a fault's status; 0: none
        // "true" and "false" are what addBin returns; "conflict" stands for the exception it
        // throws.
        QTest::addColumn<QString>("outcome");
        QTest::newRow("added") << "D-09-1" << 0 << "true";
        // No fault is set: the code already belongs to a bin of this warehouse.
        QTest::newRow("code taken") << "A-01-01" << 0 << "conflict";
        // The code is free, but a 409 alone, with an empty object as its body, must end in the
        // same exception.
        QTest::newRow("conflict status") << "D-09-1" << 409 << "conflict";
        QTest::newRow("server error") << "D-09-1" << 500 << "false";
        QTest::newRow("unreachable") << "D-09-1" << -1 << "false";
    }
    void addBin() {
        QFETCH(QString, code);
        QFETCH(int, status);
        QFETCH(QString, outcome);
        WarehouseFixture f;
        f.signIn();
        WarehouseNotifier& n = f.loaded();
        const QList<BinLocation> before = f.warehouse().bins;
        const QString path = warehousesPath + "/" + warehouseId(1) + "/locations";
        if (status > 0)
            f.server.addFault("POST", path, StandInFault::status(status, Json::object()));
        else if (status < 0)
            f.server.addFault("POST", path, StandInFault::drop().persistent());

        // A text, because a bool cannot tell a refused write from one that threw.
        QString got;
        try {
            got = runToEnd(n.addBin(newBin(warehouseId(1), code))) ? "true" : "false";
        } catch (const WarehouseConflictException& conflict) {
            got = "conflict";
            QCOMPARE(
                conflict.message(),
                QStringLiteral("Bin code conflicts with an existing location in this warehouse."));
        }
        QCOMPARE(got, outcome);
        const QList<BinLocation> after = f.warehouse().bins;
        // After a failure or a conflict the bin must not be left in the list.
        if (outcome != "true") {
            QCOMPARE(after, before);
            return;
        }
        QCOMPARE(after.size(), before.size() + 1);
        QCOMPARE(after.last().code, code);
        // The service's spelling: "Pick Face" from the form is stored as "pick_face".
        QCOMPARE(after.last().kind, QStringLiteral("pick_face"));
        QVERIFY(after.last().id != QStringLiteral("bin-1767225600000"));
        // The name is put together from zone, aisle, "R" with the rack, and code: D, 09, R1 and
        // D-09-1.
        QCOMPARE(f.requestsTo(path).last().json()->at("name").get<std::string>(),
                 std::string("D - 09 - R1 - D-09-1"));
    }

    void updateBin_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("moved on the map") << "A-01-01" << 0 << "true";
        // Another bin of the same warehouse has this code, so the service refuses the change
        // without a fault being set.
        QTest::newRow("code of another bin") << "B-02-04" << 0 << "conflict";
        QTest::newRow("server error") << "A-01-01" << 500 << "false";
    }
    void updateBin() {
        QFETCH(QString, code);
        QFETCH(int, status);
        QFETCH(QString, outcome);
        WarehouseFixture f;
        f.signIn();
        WarehouseNotifier& n = f.loaded();
        const QList<BinLocation> before = f.warehouse().bins;
        // Only the position changes here; the code comes from the row, and for two of the three
        // rows it is the bin's own.
        BinLocation moved = before.first().copyWith({.mapX = 310, .mapY = 95.5});
        moved.code = code;
        const QString path = warehousesPath + "/" + warehouseId(1) + "/locations/" + binId(1);
        if (status)
            f.server.addFault("PATCH", path, StandInFault::status(status, Json::object()));
        QString got;
        try {
            got = runToEnd(n.updateBin(moved)) ? "true" : "false";
        } catch (const WarehouseConflictException&) {
            got = "conflict";
        }
        QCOMPARE(got, outcome);
        // The bin keeps its place in the list: it is the edited record after a success, and the
        // old one, position included, after a failure or conflict.
        QCOMPARE(f.warehouse().bins.first(), outcome == "true" ? moved : before.first());
        // Checked in each row, so the request goes out even when the code is taken and the service
        // decides. The position travels as text with a decimal: 310 becomes "310.0".
        QCOMPARE(f.requestsTo(path).last().json()->at("map_x").get<std::string>(),
                 std::string("310.0"));
    }

    // A bin given another warehouse is updated where it is stored and names the new one.
    void updateBinMovesToAnotherWarehouse() {
        WarehouseFixture f;
        f.signIn();
        WarehouseNotifier& n = f.loaded();
        BinLocation moved;
        // Bin 102 is stored under the first warehouse, which is what makes the change of warehouse
        // below a real move.
        for (const BinLocation& bin : f.warehouse().bins)
            if (bin.id == binId(102))
                moved = bin;
        moved.warehouseId = warehouseId(2);
        f.server.clearRequests();
        QVERIFY(runToEnd(n.updateBin(moved)));
        // The path has to name the old warehouse, because that is where the service looks for the
        // bin; the new one is only in the body.
        const auto sent =
            f.requestsTo(warehousesPath + "/" + warehouseId(1) + "/locations/" + binId(102));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].json()->at("warehouse_id").get<std::string>(),
                 warehouseId(2).toStdString());
        // Asks the service again, so the check is on what it stored and not on the client's own
        // change.
        runToEnd(n.refresh());
        const QList<BinLocation> bins = f.warehouse().bins;
        QVERIFY(std::any_of(bins.cbegin(), bins.cend(), [&](const BinLocation& b) {
            return b.id == binId(102) && b.warehouseId == warehouseId(2);
        }));
    }

    void deleteBin_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("status"); // 0: the service deletes it
        QTest::addColumn<bool>("sent");
        QTest::addColumn<bool>("comesBack");
        // Bins 2 and 3 both belong to the first warehouse, whose path the test uses.
        QTest::newRow("deleted") << binId(2) << 0 << true << false;
        QTest::newRow("unknown id sends nothing") << "bin-404" << 0 << false << false;
        QTest::newRow("refused delete comes back") << binId(3) << 409 << true << true;
    }
    void deleteBin() {
        QFETCH(QString, id);
        QFETCH(int, status);
        QFETCH(bool, sent);
        QFETCH(bool, comesBack);
        WarehouseFixture f;
        f.signIn();
        WarehouseNotifier& n = f.loaded();
        const int before = int(f.warehouse().bins.size());
        const QString path = warehousesPath + "/" + warehouseId(1) + "/locations/" + id;
        if (status)
            f.server.addFault("DELETE", path, StandInFault::status(status, Json::object()));
        // Everything recorded from here on was sent by the delete, including any reload after a
        // refusal.
        f.server.clearRequests();
        // Kept unfinished, so the count below shows the bin gone before the answer: one less for a
        // known id, the same for an unknown one.
        auto deleting = n.deleteBin(id);
        const bool known = id != QStringLiteral("bin-404");
        QCOMPARE(int(f.warehouse().bins.size()), known ? before - 1 : before); // at once
        runToEnd(std::move(deleting));
        QCOMPARE(f.requestLines().contains("DELETE " + path), sent);
        if (!known)
            QCOMPARE(f.requestLines(), QStringList());
        // Read after the delete has ended. For the 409 row the bin is back by then, so the early
        // removal was undone.
        const QList<BinLocation> after = f.warehouse().bins;
        QCOMPARE(std::any_of(after.cbegin(), after.cend(),
                             [&](const BinLocation& b) { return b.id == id; }),
                 comesBack);
    }

    // A create the service answers without the record: it was made, so the reload shows the
    // service's row in place of the client's.
    void createdWithoutRecordInTheAnswer_data() {
        QTest::addColumn<bool>("warehouse");
        QTest::newRow("warehouse") << true;
        QTest::newRow("bin") << false;
    }
    void createdWithoutRecordInTheAnswer() {
        QFETCH(bool, warehouse);
        WarehouseFixture f;
        f.signIn();
        WarehouseNotifier& n = f.loaded();
        StandInServer* server = &f.server;
        const QString path = warehouse ? warehousesPath : locationsPattern;
        // Stands in for a service that creates the record but does not show it. The handler writes
        // to the server's own workspace, where the following reload finds the row.
        f.server.route("POST", path, [server, warehouse](const StandInRequest& request) {
            Json& area = server->state().workspace()["warehouse"];
            Json record = *request.json();
            record["id"] = "made-by-the-service";
            if (warehouse) {
                // Ties the record to the signed-in store, whose list the reload asks for.
                record["store_id"] = centralStore.toStdString();
                area["warehouses"].push_back(record);
            } else {
                // The warehouse of a new bin is the one named in the path.
                record["warehouse_id"] = request.pathParam("id").toStdString();
                area["locations"].push_back(record);
            }
            // The status says created, but without a body the client cannot learn the id and has
            // to reload.
            return StandInReply::noContent(201);
        });
        const int before =
            int(warehouse ? f.warehouse().warehouses.size() : f.warehouse().bins.size());
        if (warehouse) {
            const WarehouseWriteResult result = runToEnd(n.addWarehouse(
                WarehouseLocation{.id = QStringLiteral("wh-1"), .name = QStringLiteral("Annex")}));
            QVERIFY(result.saved);
            // Exactly one, so the row is neither missing nor there twice, once from the client and
            // once from the service.
            QCOMPARE(idsOf(f.warehouse().warehouses).count("made-by-the-service"), 1);
            QVERIFY(!idsOf(f.warehouse().warehouses).contains("wh-1"));
            QCOMPARE(int(f.warehouse().warehouses.size()), before + 1);
        } else {
            QVERIFY(runToEnd(n.addBin(newBin(warehouseId(2), QStringLiteral("D-09-1")))));
            // One more than before: the service's row replaces the client's and does not join it.
            QCOMPARE(int(f.warehouse().bins.size()), before + 1);
            QCOMPARE(std::count_if(f.warehouse().bins.cbegin(), f.warehouse().bins.cend(),
                                   [](const BinLocation& b) {
                                       return b.id == QStringLiteral("made-by-the-service");
                                   }),
                     1);
        }
    }

    // Ids travel as one path segment whatever they hold, or nothing is sent.
    void idsStayOnePathSegment_data() {
        QTest::addColumn<QString>("warehouse");
        QTest::addColumn<QString>("bin");
        QTest::addColumn<bool>("sent");
        // The bin id holds each character that could end or split a path, and its "%20" must
        // arrive as these three characters, not as a space.
        QTest::newRow("slash, query, hash") << "w/1"
                                            << "../x/..?y#z%20" << true;
        QTest::newRow("question mark") << "w?1"
                                       << "b?2" << true;
        QTest::newRow("hash") << "w#1"
                              << "b#2" << true;
        // URL handling resolves segments of one or two dots away, so such an id cannot be carried
        // in a path and the notifier must not send it.
        QTest::newRow("dot warehouse, two dots bin") << "."
                                                     << ".." << false;
        // Here the bin is not sendable but the warehouse is, so the warehouse update still goes
        // out.
        QTest::newRow("two dots bin") << "w"
                                      << ".." << false;
        QTest::newRow("two dots warehouse") << ".."
                                            << "b" << false;
        // An empty id would leave the path without a segment for the bin.
        QTest::newRow("empty bin") << "w"
                                   << "" << false;
    }
    void idsStayOnePathSegment() {
        QFETCH(QString, warehouse);
        QFETCH(QString, bin);
        QFETCH(bool, sent);
        WarehouseFixture f;
        f.signIn();
        WarehouseNotifier& n = f.loaded();
        QStringList seen;
        // The handlers note the ids as the service reads them from the path, so a match shows that
        // encoding and decoding cancel out.
        f.server.route("PATCH", warehousesPath + "/:id/locations/:binId",
                       [&seen](const StandInRequest& request) {
                           seen << request.pathParam("id") << request.pathParam("binId");
                           return StandInReply::json(Json::object());
                       });
        f.server.route("PATCH", warehousesPath + "/:id", [&seen](const StandInRequest& request) {
            seen << request.pathParam("id");
            return StandInReply::json(Json::object());
        });
        const qsizetype before = f.server.requests().size();
        // The odd id belongs to no loaded bin, so the path can take its warehouse only from the
        // bin given.
        BinLocation odd = f.warehouse().bins.first();
        odd.warehouseId = warehouse;
        odd.id = bin;
        // An id that cannot be sent gives false; it neither throws nor reaches the server.
        QCOMPARE(runToEnd(n.updateBin(odd)), sent);
        WarehouseLocation place = f.warehouse().warehouses.first();
        place.id = warehouse;
        const WarehouseWriteResult saved = runToEnd(n.updateWarehouse(place));
        // The warehouse update depends on the warehouse id alone, whatever the bin id of the row
        // is.
        const bool warehouseSendable = warehouse != "." && warehouse != "..";
        QCOMPARE(saved.saved, warehouseSendable);
        const QStringList expected = (sent ? QStringList{warehouse, bin} : QStringList()) +
                                     (warehouseSendable ? QStringList{warehouse} : QStringList());
        QCOMPARE(seen, expected);
        // A bin update notes two ids but is one request, hence the subtraction. For "w?1" and
        // "b?2" that is 3 ids and 2 requests; for "w" and ".." it is 1 and 1. An extra request,
        // such as a reload, would break the sum.
        QCOMPARE(f.server.requests().size(), before + expected.size() - int(sent));
    }
};

QTEST_GUILESS_MAIN(TestWarehouseNotifier)
#include "TestWarehouseNotifier.moc"
