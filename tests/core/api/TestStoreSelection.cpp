/*
 * Follows a store switch through the session, the HTTP client and the offline grant. Selecting a
 * store replaces the session at once, without a grant, and then requests a new grant that is added
 * when the answer arrives. Requests and runs of writes bound to a store are stopped once that
 * store is left. The tests share the session provider in the fixture's container, so each sets a
 * session before acting, unless it tests the signed-out state. Several also check late or failed
 * answers, which must not alter the session.
 */
#include "StandInFixture.h"

#include "core/api/StoreBoundRun.h"
#include "core/api/StoreSelection.h"

#include <QSignalSpy>
#include <QTest>

using namespace kiv;
using namespace kiv::testing;
using standin::StandInReply;
using standin::StandInRequest;

namespace {

const QString grantPath = QStringLiteral("/api/v1/kiv/offline-authorization");
// The stores differ in company as well as in id, so a switch that changed only one of the two
// would be noticed.
const StoreScope central{"store-a", "company-a", "Central", "CEN"};
const StoreScope north{"store-b", "company-b", "North", "NOR"};
// Lies before the expiry that answerGrants hands out, so an old expiry that was kept can be told
// from a new one.
const QDateTime earlierExpiry = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);

// The session starts with a grant already in place, so the tests can see whether a switch removes
// it and whether choosing the same store leaves it alone.
ApiSession sessionIn(const StoreScope& store) {
    return {.accessToken = "token-1",
            .userId = "user-1",
            .tenantId = "tenant-1",
            .companyId = store.companyId,
            .storeId = store.id,
            .deviceId = "host-1",
            .offlineAuthorization = "grant-old",
            .offlineAuthorizationExpiresAt = earlierExpiry};
}

// Grants name the store of the request's headers.
void answerGrants(standin::StandInServer& server) {
    server.route("POST", grantPath, [](const StandInRequest& request) {
        // Putting the store id from the header into the grant lets a test read from the session
        // which store a grant was issued for. The fraction .75 must be gone once the expiry is
        // stored.
        return StandInReply::json(
            {{"offline_authorization", "grant-for-" + request.header("X-Store-Id").toStdString()},
             {"expires_at", 1'800'000'000.75}});
    });
}

} // namespace

// The type is written with its full namespace, and the registration lets a row carry "no session"
// as an empty optional.
Q_DECLARE_METATYPE(std::optional<kiv::ApiSession>)

class TestStoreSelection : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A request that names its store leaves only while that store is selected.
    void requestOfAStoreLeftIsNotSent() {
        StandInFixture f;
        QVERIFY(f.started);
        f.server.route("POST", "/api/v1/echo",
                       [](const StandInRequest&) { return StandInReply::json(Json::object()); });
        apiSessionProvider.set(f.container, sessionIn(central));
        // First the positive case: with central selected, the same call goes through. This shows
        // that the later refusal comes from the switch and not from the route or the request.
        QCOMPARE(runToEnd(f.client()->post("/api/v1/echo", Json::object(), inStore(central.id)))
                     .statusCode,
                 200);
        apiSessionProvider.set(f.container, sessionIn(north));
        const std::optional<TransportFailure> failure =
            failureOf(f.client()->post("/api/v1/echo", Json::object(), inStore(central.id)));
        QVERIFY(failure);
        // The failure is reported as cancelled with a message of its own, so callers can tell it
        // from a refusal by the server.
        QCOMPARE(failure->kind(), TransportFailure::Kind::Cancelled);
        QCOMPARE(failure->message(), std::optional(storeSwitchedMessage));
        // Still one request, the one sent before the switch; the second call never reached the
        // server.
        QCOMPARE(f.requestsTo("/api/v1/echo").size(), 1);
        QCOMPARE(f.requestsTo("/api/v1/echo").first().header("X-Store-Id"), central.id.toUtf8());
    }

    // A run of several writes stops when its store is left, also by a sign-out or the next
    // sign-in into the same store, and names what it did not send.
    void runOfWritesStopsAtASwitch_data() {
        QTest::addColumn<std::optional<ApiSession>>("next");
        // Same user and store, only the access token differs. Comparing store ids alone would miss
        // this case and let writes of the earlier sign-in continue under the next one.
        ApiSession again = sessionIn(central);
        again.accessToken = QStringLiteral("token-2");
        QTest::newRow("store switch") << std::optional(sessionIn(north));
        QTest::newRow("sign-out") << std::optional<ApiSession>();
        QTest::newRow("next sign-in into the same store") << std::optional(again);
    }
    void runOfWritesStopsAtASwitch() {
        QFETCH(std::optional<ApiSession>, next);
        StandInFixture f;
        QVERIFY(f.started);
        apiSessionProvider.set(f.container, sessionIn(central));
        QStringList sentIn;
        // Stands in for the real write and reports whether it was accepted. It takes id and store
        // by value, because a coroutine keeps copies of such parameters in its frame, while
        // references could dangle after a suspension.
        const auto send = [&](QString id, QString store) -> QCoro::Task<bool> {
            sentIn << id + "@" + store;
            // The session changes while b is being sent. That write has already begun, so its
            // result still counts; the run has to stop before c.
            if (id == u"b")
                apiSessionProvider.set(f.container, next);
            co_return id != u"a";
        };
        const StoreBoundRunOutcome outcome =
            runToEnd(sendEachInStore(&f.container, {"a", "b", "c", "d"}, send));
        QCOMPARE(sentIn, (QStringList{"a@store-a", "b@store-a"}));
        // Traced: a returns false and is the one refused, b returns true and is the one accepted,
        // and c and d are never passed to send. Accepted, refused and unsent add up to the four
        // ids given.
        QCOMPARE(outcome.accepted, 1);
        QCOMPARE(outcome.refused, 1);
        QCOMPARE(outcome.unsent, (QStringList{"c", "d"}));
        QVERIFY(outcome.storeLeft);
        // The text counts only unsent writes, 2 of 4; the refused a is not among them, since it
        // did get an answer.
        QCOMPARE(unsentText(outcome, "orders"),
                 std::optional<QString>("The store was switched: 2 of 4 orders were not sent."));
    }

    void switchReplacesStoreThenGrant() {
        StandInFixture f;
        QVERIFY(f.started);
        answerGrants(f.server);
        apiSessionProvider.set(f.container, sessionIn(central));
        // Attached after the starting session is set, so that the count begins with the switch
        // itself.
        QSignalSpy changed(&f.container.element(apiSessionProvider),
                           &state::ProviderElementBase::changed);

        // The new store must be visible as soon as the call returns, before any network answer.
        // The old grant goes in the same single change, so no listener sees the new store paired
        // with the old store's grant.
        selectStoreScope(f.container, north);
        QCOMPARE(changed.count(), 1);
        const ApiSession switched = *f.container.read(apiSessionProvider);
        QCOMPARE(switched.companyId, north.companyId);
        QCOMPARE(switched.storeId, north.id);
        QVERIFY(!switched.offlineAuthorization);
        QVERIFY(!switched.offlineAuthorizationExpiresAt);

        // Runs the event loop until the grant's answer has been stored, which is the second and
        // last expected change.
        QTRY_COMPARE(changed.count(), 2);
        const ApiSession granted = *f.container.read(apiSessionProvider);
        QCOMPARE(granted.offlineAuthorization, QStringLiteral("grant-for-store-b"));
        QCOMPARE(granted.offlineAuthorizationExpiresAt,
                 QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC));
        // Adding the grant must leave the rest of the session as it was; the token stands for
        // those fields.
        QCOMPARE(granted.accessToken, QStringLiteral("token-1"));

        const StandInRequest request = f.requestsTo(grantPath).last();
        // The headers must already name the new store. A request sent before the session was
        // replaced would fetch a grant for store-a.
        QCOMPARE(request.header("X-Company-Id"), QByteArray("company-b"));
        QCOMPARE(request.header("X-Store-Id"), QByteArray("store-b"));
        QCOMPARE(QString::fromStdString(request.json()->dump()),
                 QStringLiteral(R"({"device_id":"host-1","requested_minutes":120})"));
    }

    // Choosing the current store again must not cost the user a valid grant or cause a request: no
    // change signal, the old grant kept, nothing sent.
    void choosingTheSelectedStoreDoesNothing() {
        StandInFixture f;
        QVERIFY(f.started);
        answerGrants(f.server);
        apiSessionProvider.set(f.container, sessionIn(central));
        QSignalSpy changed(&f.container.element(apiSessionProvider),
                           &state::ProviderElementBase::changed);
        selectStoreScope(f.container, central);
        // Handles events that are already pending, so that a change put off to the event loop
        // would show before the checks.
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), 0);
        QCOMPARE(f.container.read(apiSessionProvider)->offlineAuthorization,
                 QStringLiteral("grant-old"));
        QVERIFY(f.server.requests().isEmpty());
    }

    void withoutSessionNothingHappens() {
        StandInFixture f;
        QVERIFY(f.started);
        selectStoreScope(f.container, north);
        QVERIFY(!f.container.read(apiSessionProvider));
        // Refreshing directly, without a session, also has to end normally and send nothing, since
        // there is no token or device to ask with.
        runToEnd(refreshOfflineAuthorization(f.container, north.id));
        QVERIFY(f.server.requests().isEmpty());
    }

    // The numbers select the branch of the switch in the test function below; a new row needs a
    // case there too.
    void failedGrantLeavesNone_data() {
        QTest::addColumn<int>("setup");
        QTest::newRow("refused") << 0;
        QTest::newRow("malformed json") << 1;
        QTest::newRow("grant not text") << 2;
        QTest::newRow("expiry not a number") << 3;
        QTest::newRow("no answer") << 4;
    }

    void failedGrantLeavesNone() {
        QFETCH(int, setup);
        StandInFixture f;
        QVERIFY(f.started);
        switch (setup) {
        case 0:
            f.server.addFault("POST", grantPath,
                              standin::StandInFault::status(
                                  403, standin::errorBody("STORE_ACCESS_DENIED", "No.")));
            break;
        case 1:
            f.server.addFault("POST", grantPath, standin::StandInFault::malformedJson());
            break;
        // Both answers are valid JSON with a wrong type in one field: 2 makes the grant a number,
        // 3 makes the expiry a text. They fail when the answer is read, not in transport or
        // parsing.
        case 2:
        case 3:
            f.server.route("POST", grantPath, [setup](const StandInRequest&) {
                return StandInReply::json(
                    setup == 2 ? Json{{"offline_authorization", 12}, {"expires_at", 1}}
                               : Json{{"offline_authorization", "g"}, {"expires_at", "soon"}});
            });
            break;
        case 4:
            f.server.addFault("POST", grantPath, standin::StandInFault::drop().persistent());
            break;
        }
        // The state right after a switch: new store, grant already cleared. It is set by hand so
        // that the refresh can be run and awaited on its own.
        ApiSession session = sessionIn(central).copyWith(
            {.companyId = north.companyId, .storeId = north.id, .clearOfflineAuthorization = true});
        apiSessionProvider.set(f.container, session);
        runToEnd(refreshOfflineAuthorization(f.container, north.id));
        // The refresh has to swallow the failure, as an exception from runToEnd would fail the
        // test. Comparing whole sessions shows that no half-read grant, such as "g" without an
        // expiry, was stored.
        QCOMPARE(*f.container.read(apiSessionProvider), session);
    }

    // Two quick switches: the grant answer for the store left first arrives last and is
    // dropped; the session keeps the grant of the store chosen last.
    void grantForAStoreLeftIsDropped() {
        StandInFixture f;
        QVERIFY(f.started);
        answerGrants(f.server);
        // Holds back the first grant request, the one for north, by 300 ms, so that central's
        // answer overtakes it.
        f.server.addFault("POST", grantPath, standin::StandInFault::delay(300));
        apiSessionProvider.set(f.container, sessionIn(central));

        // Switches through the provider and not through selectStoreScope, because the test needs
        // the refresh tasks themselves to await them one by one.
        apiSessionProvider.set(f.container, f.container.read(apiSessionProvider)
                                                ->copyWith({.companyId = north.companyId,
                                                            .storeId = north.id,
                                                            .clearOfflineAuthorization = true}));
        // Called while north is selected; the task is kept so that its end can be awaited after
        // central's.
        auto forNorth = refreshOfflineAuthorization(f.container, north.id);
        apiSessionProvider.set(f.container, f.container.read(apiSessionProvider)
                                                ->copyWith({.companyId = central.companyId,
                                                            .storeId = central.id,
                                                            .clearOfflineAuthorization = true}));
        auto forCentral = refreshOfflineAuthorization(f.container, central.id);

        // Awaiting central first gives a reference point: its grant is in place before north's
        // late answer has been dealt with.
        runToEnd(std::move(forCentral));
        QCOMPARE(f.container.read(apiSessionProvider)->offlineAuthorization,
                 QStringLiteral("grant-for-store-a"));
        runToEnd(std::move(forNorth));
        // Both requests reached the server, so the correct grant at the end is not due to north's
        // request never having been sent.
        QCOMPARE(f.requestsTo(grantPath).size(), 2);
        const ApiSession final = *f.container.read(apiSessionProvider);
        QCOMPARE(final.storeId, central.id);
        QCOMPARE(final.offlineAuthorization, QStringLiteral("grant-for-store-a"));
    }
};

QTEST_GUILESS_MAIN(TestStoreSelection)
#include "TestStoreSelection.moc"
