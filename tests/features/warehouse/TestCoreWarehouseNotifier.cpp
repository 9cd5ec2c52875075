#include "WarehouseTestSupport.h"

#include "features/warehouse/data/CoreWarehouseNotifier.h"

#include <QTest>

using namespace kiv;
using namespace kiv::testing;
using standin::StandInFault;
using standin::StandInReply;
using standin::StandInRequest;

namespace {

const QString corePath = CoreWarehouseNotifier::path;
const QString fallback = CoreWarehouseNotifier::loadErrorMessage;

// followsTheSession calls this without a refresh and then waits for the list, so getting the
// notifier has to be enough to start the first load.
CoreWarehouseNotifier& coreOf(WarehouseFixture& f) {
    return coreWarehouseProvider.notifier(f.container);
}
const CoreWarehouseState& coreState(WarehouseFixture& f) {
    return f.container.read(coreWarehouseProvider);
}

// The core list answers these rows instead of its own.
void answerRows(WarehouseFixture& f, Json rows) {
    // The handler holds its own copy of the rows, since it answers long after this call has
    // returned.
    f.server.route("GET", corePath,
                   [rows](const StandInRequest&) { return StandInReply::json(rows); });
}

} // namespace

class TestCoreWarehouseNotifier : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Only the session company's rows that are not archived, in the service's order.
    void keepsTheCompanysActiveWarehouses() {
        WarehouseFixture f;
        f.signIn();
        runToEnd(coreOf(f).refresh());
        QCOMPARE(idsOf(coreState(f).warehouses),
                 (QStringList{warehouseId(1), warehouseId(2), warehouseId(3)}));
        QCOMPARE(coreState(f).message, std::optional<QString>());
        QCOMPARE(coreState(f).warehouses.first().name,
                 QStringLiteral("Central Distribution Center"));
    }

    void rowFilter_data() {
        QTest::addColumn<bool>("withCompany");
        QTest::addColumn<QStringList>("ids");
        // With the company set, w2 goes for its status, w4 for its company and w5 for having none.
        // w3 stays because "ARCHIVED" in capitals does not count as archived, the bare string is
        // skipped without failing the load, and the number 6 is read as the id "6".
        QTest::newRow("the session's company") << true << QStringList{"w1", "w3", "6"};
        // Without a company the company test falls away, so w4 and w5 stay as well; the archived
        // w2 and the bare string are still left out.
        QTest::newRow("no company: every company")
            << false << QStringList{"w1", "w3", "w4", "w5", "6"};
    }
    void rowFilter() {
        QFETCH(bool, withCompany);
        QFETCH(QStringList, ids);
        WarehouseFixture f;
        f.signIn();
        answerRows(f, Json::parse(R"([
            {"id": "w1", "company_id": "b1000000-0000-4000-8000-000000000001", "status": "active"},
            {"id": "w2", "company_id": "b1000000-0000-4000-8000-000000000001", "status": "archived"},
            {"id": "w3", "company_id": "b1000000-0000-4000-8000-000000000001", "status": "ARCHIVED"},
            {"id": "w4", "company_id": "b1000000-0000-4000-8000-000000000002"},
            {"id": "w5", "status": "active"},
            "not a row",
            {"id": 6, "company_id": "b1000000-0000-4000-8000-000000000001"}
        ])"));
        // The session changes after the rows are in place, so a load set off by the change already
        // gets them.
        if (!withCompany) {
            ApiSession session = *f.container.read(apiSessionProvider);
            session.companyId.reset();
            session.storeId.reset();
            apiSessionProvider.set(f.container, session);
        }
        runToEnd(coreOf(f).refresh());
        QCOMPARE(idsOf(coreState(f).warehouses), ids);
    }

    void failures_data() {
        QTest::addColumn<int>(
            "kind"); // 0 error object, 1 plain text, 2 unreachable, 3 malformed, 4 refused record
        QTest::addColumn<QString>("message");
        QTest::newRow("error object") << 0 << "Warehouses are resting.";
        QTest::newRow("plain text error") << 1 << fallback;
        QTest::newRow("no answer") << 2 << fallback;
        QTest::newRow("malformed answer") << 3 << fallback;
        QTest::newRow("record the reader refuses") << 4 << fallback;
    }
    void failures() {
        QFETCH(int, kind);
        QFETCH(QString, message);
        WarehouseFixture f;
        f.signIn();
        runToEnd(coreOf(f).refresh());
        // A copy, because coreState refers to the live state, which the next load changes.
        const QList<WarehouseLocation> before = coreState(f).warehouses;
        // Three rows to lose, so that "the list stays" below cannot pass on an empty list.
        QCOMPARE(before.size(), 3);
        switch (kind) {
        case 0:
            // The error object's message reaches the state as it is; case 1 sends the same words
            // as plain text and gets the fallback.
            f.server.addFault("GET", corePath,
                              StandInFault::status(
                                  503, standin::errorBody("RESTING", "Warehouses are resting.")));
            break;
        case 1:
            f.server.addFault("GET", corePath,
                              StandInFault::status(500, "Warehouses are resting.", "text/plain"));
            break;
        case 2:
            f.server.addFault("GET", corePath, StandInFault::drop().persistent());
            break;
        case 3:
            f.server.addFault("GET", corePath, StandInFault::malformedJson());
            break;
        case 4:
            // The dock count is a string where the reader wants a number. That refuses the whole
            // answer, unlike the row in rowFilter that is no object and is merely skipped.
            answerRows(f, Json::parse(R"([{"id": "w", "company_id":
                "b1000000-0000-4000-8000-000000000001", "dispatch_dock_count": "2"}])"));
            break;
        }
        runToEnd(coreOf(f).refresh());
        QCOMPARE(coreState(f).warehouses, before); // the list stays
        QCOMPARE(coreState(f).message, std::optional(message));
        // The next good load clears the message.
        f.server.clearFaults();
        // This also replaces the route that case 4 put in place. An empty answer makes the state
        // equal to a default one, so a single comparison covers both the list and the message.
        f.server.route("GET", corePath,
                       [](const StandInRequest&) { return StandInReply::json(Json::array()); });
        runToEnd(coreOf(f).refresh());
        QCOMPARE(coreState(f), CoreWarehouseState{});
    }

    // The list follows tenant and company; a store change within the company sends nothing.
    void followsTheSession() {
        WarehouseFixture f;
        f.signIn();
        coreOf(f);
        QTRY_COMPARE(coreState(f).warehouses.size(), 3);
        // Forgets the first load's request, so the zero below speaks for the store change alone.
        f.server.clearRequests();

        ApiSession otherStore = *f.container.read(apiSessionProvider);
        otherStore.storeId = QStringLiteral("c1000000-0000-4000-8000-000000000002");
        apiSessionProvider.set(f.container, otherStore);
        QCOMPARE(f.requestsTo(corePath).size(), 0);

        f.grantFor(f.container, northCompany, northStore);
        QTRY_COMPARE(idsOf(coreState(f).warehouses), QStringList{warehouseId(9)});

        apiSessionProvider.set(f.container, std::nullopt); // signing out empties it
        QCOMPARE(coreState(f), CoreWarehouseState{});
    }

    // An answer on its way when the tenant signs out is dropped.
    void answerForAnOldTenantIsDropped() {
        WarehouseFixture f;
        f.signIn();
        runToEnd(coreOf(f).refresh());
        // The delay leaves time to sign out between the request and its answer.
        f.server.addFault("GET", corePath, StandInFault::delay(300));
        f.server.clearRequests();
        auto pending = coreOf(f).refresh();
        QCOMPARE(coreState(f).warehouses.size(), 3); // kept while loading
        apiSessionProvider.set(f.container, std::nullopt);
        QCOMPARE(coreState(f), CoreWarehouseState{});
        // Running the old refresh to its end makes sure its answer has been dealt with before the
        // state is compared again.
        runToEnd(std::move(pending));
        QCOMPARE(coreState(f), CoreWarehouseState{});
        QCOMPARE(f.requestsTo(corePath).size(), 1); // signed out: nothing more is sent
    }
};

// The include below is needed because the Q_OBJECT class is defined in a .cpp file, so its moc
// output has to be compiled here.
QTEST_GUILESS_MAIN(TestCoreWarehouseNotifier)
#include "TestCoreWarehouseNotifier.moc"
