#include "WarehouseTestSupport.h"

#include "core/api/ApiException.h"
#include "standin/StockLedger.h"
#include "standin/WarehouseSeed.h"

#include <QSet>

#include <QTest>

using namespace kiv;
using namespace kiv::testing;

namespace {

// Says which session a refusals row sends its request with. SignedOut skips signing in; the other
// values start from a normal sign-in and change some of its ids, so a new value also needs a case
// in the switch in refusals.
enum class Scope { SignedOut, OtherTenant, NoStore, StoreOfOtherCompany, NorthStore };

} // namespace

// Lets QTest keep a Scope in a data column and QFETCH read it back. The macro has to stand at
// global scope, ahead of the code that uses the type as a column.
Q_DECLARE_METATYPE(Scope)

// The stand-in's warehouse endpoints check the session headers as the service does.
class TestWarehouseRoutes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void refusals_data() {
        QTest::addColumn<Scope>("scope");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status"); // 200: allowed
        QTest::addColumn<QString>("code");
        // Bins of warehouse 1, which the normal sign-in can list. The last two rows contrast it
        // with warehouse 9, whose bins the north store may read.
        const QString central = warehousesPath + "/" + warehouseId(1) + "/locations";
        QTest::newRow("signed out") << Scope::SignedOut << warehousesPath << 401 << "UNAUTHORIZED";
        QTest::newRow("signed out, core list")
            << Scope::SignedOut << "/api/v1/warehouses" << 401 << "UNAUTHORIZED";
        QTest::newRow("another tenant")
            << Scope::OtherTenant << dispatchesPath << 403 << "TENANT_MISMATCH";
        QTest::newRow("another tenant, core list")
            << Scope::OtherTenant << "/api/v1/warehouses" << 403 << "TENANT_MISMATCH";
        QTest::newRow("no store") << Scope::NoStore << warehousesPath << 400
                                  << "STORE_SCOPE_REQUIRED";
        // The core list needs no store, so the session that gets 400 on the warehouse path in the
        // row above is answered normally here.
        QTest::newRow("no store, core list") << Scope::NoStore << "/api/v1/warehouses" << 200 << "";
        QTest::newRow("store of another company")
            << Scope::StoreOfOtherCompany << warehousesPath << 403 << "STORE_FORBIDDEN";
        // The session itself is valid, so this is 404 for the warehouse and not the 403 given for
        // a mismatched company and store.
        QTest::newRow("bins of another store's warehouse")
            << Scope::NorthStore << central << 404 << "NOT_FOUND";
        QTest::newRow("own store's bins")
            << Scope::NorthStore << warehousesPath + "/" + warehouseId(9) + "/locations" << 200
            << "";
    }
    void refusals() {
        QFETCH(Scope, scope);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QString, code);
        WarehouseFixture f;
        QVERIFY(f.started);
        if (scope != Scope::SignedOut) {
            // A local copy of the signed-in session. Changing it has no effect on requests until
            // it is set on the provider below.
            ApiSession session = f.signIn();
            switch (scope) {
            case Scope::OtherTenant:
                session.tenantId = QStringLiteral("a1000000-0000-4000-8000-00000000dead");
                break;
            case Scope::NoStore:
                session.companyId.reset();
                session.storeId.reset();
                break;
            // Only the company changes, so the store from the sign-in no longer belongs to it.
            // NorthStore below changes both ids together and gives a matching pair.
            case Scope::StoreOfOtherCompany:
                session.companyId = northCompany;
                break;
            case Scope::NorthStore:
                session.companyId = northCompany;
                session.storeId = northStore;
                break;
            case Scope::SignedOut:
                break;
            }
            // Has to happen before the request, or the row would run with the unchanged session
            // and test nothing of its scope.
            apiSessionProvider.set(f.container, session);
        }
        const auto failure = failureOf(f.client()->get(path));
        // Allowed rows end here; their empty code column is not compared.
        if (status == 200) {
            QVERIFY(!failure);
            return;
        }
        QVERIFY(failure);
        // The expected number is wrapped in an optional to match the type of statusCode. The check
        // before it returns from the test when there is no failure, so the dereference below is
        // valid.
        QCOMPARE(failure->statusCode(), std::optional(status));
        QCOMPARE(ApiException::fromHttpError(*failure).code, code);
    }

    // Bin codes are unique per warehouse; a bin holding stock can neither move nor go.
    void binRules_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("bin"); // in Central Distribution Center
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("status"); // 0: done
        QTest::addColumn<QString>("code");
        // A PATCH body naming only the target warehouse, so the bin keeps its code when it moves.
        const QString moveTo2 = QStringLiteral(R"({"warehouse_id": "%1"})").arg(warehouseId(2));
        QTest::newRow("empty bin deleted") << "DELETE" << binId(2) << "" << 0 << "";
        QTest::newRow("bin with stock kept")
            << "DELETE" << binId(1) << "" << 409 << "LOCATION_NOT_EMPTY";
        QTest::newRow("code of another bin in its warehouse")
            << "PATCH" << binId(102) << R"({"code": "CDC-01-1"})" << 409
            << "LOCATION_CODE_CONFLICT";
        // CRH-01-1 is in use in warehouse 2, as the conflict row below relies on, yet a bin
        // staying in warehouse 1 may take it.
        QTest::newRow("code of a bin in another warehouse")
            << "PATCH" << binId(102) << R"({"code": "CRH-01-1"})" << 0 << "";
        QTest::newRow("empty bin moved") << "PATCH" << binId(102) << moveTo2 << 0 << "";
        // Move and new code arrive in one PATCH, and the code is checked against the bins of the
        // target warehouse, not those of the one being left.
        QTest::newRow("moved onto a code taken there")
            << "PATCH" << binId(101)
            << QStringLiteral(R"({"warehouse_id": "%1", "code": "CRH-01-1"})").arg(warehouseId(2))
            << 409 << "LOCATION_CODE_CONFLICT";
        QTest::newRow("bin with stock cannot move")
            << "PATCH" << binId(3) << moveTo2 << 409 << "LOCATION_NOT_EMPTY";
        // An unreachable target is an error in the body, hence 400, where the same warehouse
        // problem in the path gives 404 in refusals.
        QTest::newRow("moved into another store's warehouse")
            << "PATCH" << binId(102)
            << QStringLiteral(R"({"warehouse_id": "%1"})").arg(warehouseId(9)) << 400
            << "VALIDATION_ERROR";
    }
    void binRules() {
        QFETCH(QString, method);
        QFETCH(QString, bin);
        QFETCH(QString, body);
        QFETCH(int, status);
        QFETCH(QString, code);
        // Built again for each row, so a bin deleted or moved by one row is back in place for the
        // next.
        WarehouseFixture f;
        QVERIFY(f.started);
        f.signIn();
        const QString path = warehousesPath + "/" + warehouseId(1) + "/locations/" + bin;
        // Every method other than DELETE is sent as PATCH, and the body is parsed on that branch
        // alone.
        const auto failure =
            method == "DELETE"
                ? failureOf(f.client()->del(path))
                : failureOf(f.client()->patch(path, Json::parse(body.toStdString())));
        if (status) {
            QVERIFY(failure);
            QCOMPARE(failure->statusCode(), std::optional(status));
            QCOMPARE(ApiException::fromHttpError(*failure).code, code);
        } else {
            QVERIFY(!failure);
        }
        // Lists warehouse 1 after both outcomes, so a refused change that was carried out anyway
        // would show up.
        const Json listed =
            runToEnd(f.client()->get(warehousesPath + "/" + warehouseId(1) + "/locations")).body;
        bool stillThere = false;
        for (const Json& row : listed)
            stillThere = stillThere || row.at("id") == Json(bin.toStdString());
        // A bin leaves this list after a successful DELETE or a successful PATCH that names a
        // warehouse. Changing just the code keeps it listed, and so does the 409 row for bin 101,
        // although its body has a warehouse_id.
        const bool gone = !status && (method == "DELETE" || body.contains("warehouse_id"));
        QCOMPARE(stillThere, !gone);
    }

    // A bin's place on the layout map is kept: the next list has it, other fields unchanged.
    void mapPositionPersists() {
        WarehouseFixture f;
        QVERIFY(f.started);
        f.signIn();
        const QString locations = warehousesPath + "/" + warehouseId(1) + "/locations";
        // Returns a copy of the row, because the response body passed in is a temporary. An
        // unknown id gives a null Json, which the is_object check catches.
        const auto binIn = [](const Json& rows, const QString& id) {
            for (const Json& row : rows)
                if (row.at("id") == Json(id.toStdString()))
                    return row;
            return Json();
        };
        const Json before = binIn(runToEnd(f.client()->get(locations)).body, binId(103));
        QVERIFY(before.is_object());
        const auto answer = runToEnd(f.client()->patch(
            locations + "/" + binId(103), Json{{"map_x", "40.0"}, {"map_y", "140.0"}}));
        QVERIFY(answer.body.at("map_x") == Json("40.0"));
        // Fetched anew, so the position is read from what the server kept and not from the PATCH
        // answer. It was sent as text and must come back as the same text.
        const Json after = binIn(runToEnd(f.client()->get(locations)).body, binId(103));
        QVERIFY(after.at("map_x") == Json("40.0"));
        QVERIFY(after.at("map_y") == Json("140.0"));
        QVERIFY(after.at("code") == before.at("code"));
        QVERIFY(after.at("item_count") == before.at("item_count"));
    }

    // The demo distribution center's floor: racks of placed bins, a few unplaced, some stocked.
    void demoFloorIsLaidOut() {
        WarehouseFixture f;
        QVERIFY(f.started);
        f.signIn();
        const Json rows =
            runToEnd(f.client()->get(warehousesPath + "/" + warehouseId(1) + "/locations")).body;
        int placed = 0;
        int unplaced = 0;
        QSet<QString> codes;
        for (const Json& row : rows) {
            // Seeded positions are read as JSON numbers. A bin counts as unplaced when both
            // coordinates are 0, so one at (0, 140) would count as placed.
            const double x = row.at("map_x").get<double>();
            const double y = row.at("map_y").get<double>();
            (x == 0 && y == 0 ? unplaced : placed) += 1;
            QVERIFY(x >= 0 && x <= 2800 && y >= 0 && y <= 1880);
            codes.insert(QString::fromStdString(row.at("code").get<std::string>()));
        }
        // The 15 are placed bins of this warehouse outside the generated floor; seeding another
        // placed bin there changes this number.
        QCOMPARE(placed, 15 + standin::kFloorPlacedBins);
        QCOMPARE(unplaced, standin::kFloorUnplacedBins);
        // The set drops duplicates, so equal sizes mean no code occurs twice in the warehouse.
        QCOMPARE(codes.size(), int(rows.size()));
        QSet<QString> floorBins;
        for (int n = 0; n < standin::kFloorPlacedBins; ++n)
            floorBins.insert(QString::fromStdString(standin::floorBinId(n)));
        const Json stock =
            runToEnd(f.client()->get(QStringLiteral("/api/v1/kiv/inventory/balances"))).body;
        // A set, so a bin holding several products counts once towards the minimum of ten.
        QSet<QString> stockedFloorBins;
        for (const Json& level : stock) {
            const QString location =
                QString::fromStdString(level.value("stock_location_id", std::string()));
            if (floorBins.contains(location))
                stockedFloorBins.insert(location);
        }
        QVERIFY2(stockedFloorBins.size() >= 10,
                 qPrintable(QString::number(stockedFloorBins.size())));
    }

    // Shipping takes the lines out of their bins, all or none; the snapshot follows the lines.
    void shippingCommitsStockAllOrNone() {
        WarehouseFixture f;
        QVERIFY(f.started);
        f.signIn();
        // A reference into the running server's state: edits made through it are what the next
        // request sees, and reads show what the last request left.
        Json& workspace = f.server.state().workspace();
        const QString mouse = QStringLiteral("a4000000-0000-4000-8000-000000000002");
        const QString ship = dispatchesPath + "/" + dispatchId(5) + "/dispatch";
        const double before = standin::onHand(workspace, centralStore, mouse, binId(3));
        // Raises the first line to 500, more than its bin holds, so that shipping has to be
        // refused.
        for (Json& task : workspace["warehouse"]["dispatches"])
            if (task["id"] == dispatchId(5).toStdString())
                task["items"][0]["quantity"] = "500.0";
        const auto refused = failureOf(f.client()->post(ship));
        QVERIFY(refused);
        QCOMPARE(refused->statusCode(), std::optional(409));
        QCOMPARE(ApiException::fromHttpError(*refused).code, QStringLiteral("INSUFFICIENT_STOCK"));
        QCOMPARE(standin::onHand(workspace, centralStore, mouse, binId(3)), before);

        for (Json& task : workspace["warehouse"]["dispatches"])
            if (task["id"] == dispatchId(5).toStdString())
                task["items"][0]["quantity"] = "3.0";
        // The same dispatch ships on the second try, which shows that the refusal left it open as
        // well as leaving the stock alone.
        QVERIFY(!failureOf(f.client()->post(ship)));
        QCOMPARE(standin::onHand(workspace, centralStore, mouse, binId(3)), before - 3);
        // The newest movement is the last entry. Its note is built from the customer and the
        // dispatch number.
        const Json& movement = workspace["stock_movements"].back();
        QVERIFY(movement["movement_type"] == Json("sale"));
        QVERIFY(movement["note"] == Json("Dispatched to Harbour Cafe (DSP-1005)"));

        // A pick online moves the snapshot's line on; a cancelled dispatch leaves it.
        runToEnd(f.client()->patch(dispatchesPath + "/" + dispatchId(1) + "/items/" + itemId(1),
                                   Json{{"is_picked", true}, {"resource_version", 3}}));
        runToEnd(f.client()->post(dispatchesPath + "/" + dispatchId(2) + "/cancel",
                                  Json{{"reason", "Customer asked"}}));
        // Taken after the pick and the cancel. The pick was sent with version 3, so its line must
        // now read as picked at version 4.
        const Json snapshot =
            runToEnd(f.client()->get(QStringLiteral("/api/v1/kiv/offline/snapshot"))).body;
        QCOMPARE(snapshot.at("assignedPicks").size(), 2u);
        QVERIFY(snapshot.at("assignedPicks")[0].at("isPicked") == Json(true));
        QVERIFY(snapshot.at("assignedPicks")[0].at("resourceVersion") == Json(4));
    }
};

// Runs the tests with a core application and no GUI. The moc include after it is needed because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestWarehouseRoutes)
#include "TestWarehouseRoutes.moc"
