#include "IdSegmentRows.h"
#include "StandInFixture.h"

#include "core/api/StoreSelection.h"
#include "core/config/AppConfig.h"
#include "features/auth/data/AuthNotifier.h"
#include "features/catalog/data/BrandNotifier.h"

#include <QTest>

using namespace kiv;
using namespace kiv::testing;
using standin::StandInFault;
using standin::StandInReply;
using standin::StandInRequest;

namespace {

const QString brandsPath = QStringLiteral("/api/v1/kiv/catalog/brands");
const QString retailId = QStringLiteral("b1000000-0000-4000-8000-000000000001");
const QString voltEdgeId = QStringLiteral("e7000000-0000-4000-8000-000000000001");
const QString brightlineId = QStringLiteral("e7000000-0000-4000-8000-000000000004");
// In the order the service lists them. Brightline is archived and still part of the list.
const QStringList retailBrands{"VoltEdge", "Clickwell", "Papermill & Co.", "Brightline"};
const QStringList wholesaleBrands{"Harbour Foods", "Nordpak", "Tessel", "Deskwise"};
// A store of another company, so selecting it has to bring other brands.
const StoreScope northDepot{"c1000000-0000-4000-8000-000000000003",
                            "b1000000-0000-4000-8000-000000000002", "North Depot", "NOR"};

// QVERIFY returns from this helper and not from the test that called it; a failure is recorded,
// but the caller's next lines still run.
void signIn(StandInFixture& f) {
    QVERIFY(f.started);
    QVERIFY(runToEnd(authProvider.notifier(f.container)
                         .login(QStringLiteral("demo@kiv.test"), standInPassword)));
}

// The first call creates the notifier, which starts a load if someone is signed in.
BrandNotifier& brandsOf(StandInFixture& f) {
    return brandProvider.notifier(f.container);
}

const BrandState& stateOf(StandInFixture& f) {
    return f.container.read(brandProvider);
}

QStringList namesOf(const BrandState& state) {
    QStringList names;
    for (const Brand& brand : state.brands)
        names.append(brand.name);
    return names;
}

// The pointer leads into the list of the given state, so it is good only while that state is
// unchanged. Null when no brand has the id.
const Brand* brandWithId(const BrandState& state, const QString& id) {
    for (const Brand& brand : state.brands) {
        if (brand.id == id)
            return &brand;
    }
    return nullptr;
}

// Signs in and waits for the first load of the demo company's brands.
void loaded(StandInFixture& f) {
    signIn(f);
    // Called for its effect: it creates the notifier and so starts the load. Before the sign-in it
    // would find no session and send nothing.
    brandsOf(f);
    QTRY_VERIFY(!stateOf(f).isLoading);
    QCOMPARE(namesOf(stateOf(f)), retailBrands);
}

// Matches by prefix, so requests for a single brand under brandsPath count as well as those for
// the list.
int brandRequests(const StandInFixture& f, const char* method) {
    int count = 0;
    for (const StandInRequest& request : f.server.requests()) {
        if (request.method == QLatin1String(method) && request.path.startsWith(brandsPath))
            ++count;
    }
    return count;
}

// The ways a load can go wrong: an error status, a body that is not JSON, no answer at all, and
// two well-formed answers of the wrong shape.
enum class BrandLoadFault { ErrorStatus, MalformedJson, Unreachable, CountAsText, NotAList };

} // namespace

// Lets the enum travel through a Qt Test data table. The macro has to stand at global scope, hence
// after the namespace.
Q_DECLARE_METATYPE(BrandLoadFault)

class TestBrandNotifier : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loadsTheCompanysBrandsWhenCreated() {
        StandInFixture f;
        signIn(f);
        // Reading the state creates the notifier too, and the loading flag is already up before
        // the event loop has run.
        QVERIFY(stateOf(f).isLoading);
        QTRY_VERIFY(!stateOf(f).isLoading);
        QCOMPARE(namesOf(stateOf(f)), retailBrands);
        QVERIFY(!stateOf(f).errorMessage);
        const Brand* archived = brandWithId(stateOf(f), brightlineId);
        // Archived brands are loaded with the others and told apart by their flag.
        QVERIFY(archived && !archived->isActive);
        QCOMPARE(brandWithId(stateOf(f), voltEdgeId)->productCount, 18);
        const StandInRequest request = f.requestsTo(brandsPath).last();
        QCOMPARE(request.method, QStringLiteral("GET"));
        QCOMPARE(request.header("X-Company-Id"), retailId.toUtf8());
    }

    void withoutSessionNothingIsSent() {
        StandInFixture f;
        QVERIFY(f.started);
        QCOMPARE(stateOf(f), (BrandState{.isLoading = false}));
        // Gives a request that starts late the time to show up in the count below.
        QTest::qWait(50);
        QCOMPARE(brandRequests(f, "GET"), 0);
    }

    void followsTheSessionsCompany() {
        StandInFixture f;
        loaded(f);

        selectStoreScope(f.container, northDepot);
        QTRY_COMPARE(namesOf(stateOf(f)), wholesaleBrands);
        QVERIFY(!stateOf(f).isLoading);
        QCOMPARE(f.requestsTo(brandsPath).last().header("X-Company-Id"),
                 northDepot.companyId.toUtf8());
        // The offline grant replaces the session again with the same company: no reload.
        QTRY_VERIFY(f.container.read(apiSessionProvider)->offlineAuthorization);
        QTest::qWait(50);
        // One load for the first company and one for North Depot.
        QCOMPARE(brandRequests(f, "GET"), 2);

        // Logging out empties the list without asking the service, so the count of requests stays
        // at 2.
        runToEnd(authProvider.notifier(f.container).logout());
        QCOMPARE(stateOf(f), (BrandState{.isLoading = false}));
        QCOMPARE(brandRequests(f, "GET"), 2);
    }

    void answerForAnEarlierCompanyIsDropped() {
        StandInFixture f;
        signIn(f);
        // The delay has to be in place before the next line creates the notifier and sends the
        // request it is meant for.
        f.server.addFault("GET", brandsPath, StandInFault::delay(400));
        brandsOf(f);
        // Switch only once the first request has reached the server; the delay applies to one
        // answer and must be used up by the first company's.
        QTRY_COMPARE(brandRequests(f, "GET"), 1);
        selectStoreScope(f.container, northDepot);
        QTRY_COMPARE(namesOf(stateOf(f)), wholesaleBrands);
        QTest::qWait(600); // the delayed answer for the first company arrives meanwhile
        QCOMPARE(namesOf(stateOf(f)), wholesaleBrands);
        QVERIFY(!stateOf(f).isLoading);
    }

    void failedLoadKeepsTheBrands_data() {
        QTest::addColumn<BrandLoadFault>("fault");
        QTest::addColumn<QString>("message"); // empty: the client's own, not compared
        const QString fallback = BrandNotifier::loadFailedMessage;
        QTest::newRow("error status") << BrandLoadFault::ErrorStatus << fallback;
        QTest::newRow("malformed JSON") << BrandLoadFault::MalformedJson << fallback;
        // The text for a lost connection is not made by this notifier, so the row just asks for
        // some message.
        QTest::newRow("no answer") << BrandLoadFault::Unreachable << QString();
        QTest::newRow("product count as text") << BrandLoadFault::CountAsText << fallback;
        QTest::newRow("answer not a list") << BrandLoadFault::NotAList << fallback;
    }
    void failedLoadKeepsTheBrands() {
        QFETCH(BrandLoadFault, fault);
        QFETCH(QString, message);
        StandInFixture f;
        loaded(f);
        switch (fault) {
        case BrandLoadFault::ErrorStatus:
            f.server.addFault("GET", brandsPath,
                              StandInFault::status(503, standin::errorBody("DOWN", "Down.")));
            break;
        case BrandLoadFault::MalformedJson:
            f.server.addFault("GET", brandsPath, StandInFault::malformedJson());
            break;
        case BrandLoadFault::Unreachable:
            // Persistent, so that a further attempt gets no answer either.
            f.server.addFault("GET", brandsPath, StandInFault::drop().persistent());
            break;
        case BrandLoadFault::CountAsText:
            // Valid JSON, but the count is a text, which the brand reader refuses.
            f.server.route("GET", brandsPath, [](const StandInRequest&) {
                return StandInReply::json(Json::array({{{"id", "x"}, {"product_count", "3"}}}));
            });
            break;
        case BrandLoadFault::NotAList:
            // A list wrapped in an object is not unpacked; the load counts as failed.
            f.server.route("GET", brandsPath, [](const StandInRequest&) {
                return StandInReply::json({{"data", Json::array()}});
            });
            break;
        }
        // The task ends normally although the load fails; the failure is found in the state.
        runToEnd(brandsOf(f).refresh());
        const BrandState& state = stateOf(f);
        QVERIFY(!state.isLoading);
        QCOMPARE(namesOf(state), retailBrands);
        QVERIFY(state.errorMessage && !state.errorMessage->isEmpty());
        if (!message.isEmpty())
            QCOMPARE(*state.errorMessage, message);

        f.server.clearFaults();
        // clearFaults does not undo a replaced route, so in these two cases a further refresh
        // would fail again.
        if (fault == BrandLoadFault::CountAsText || fault == BrandLoadFault::NotAList)
            return;
        runToEnd(brandsOf(f).refresh());
        QVERIFY(!stateOf(f).errorMessage);
    }

    void addBrandSendsTheCodeAndAppendsTheStoredBrand() {
        StandInFixture f;
        loaded(f);
        const Brand stored = runToEnd(brandsOf(f).addBrand(
            Brand{.name = "  Acme Tools & Co. ", .origin = "USA", .website = "acme.example"}));
        // The last request to this path still has a body with the code, so adding a brand does not
        // trigger a reload.
        const Json sent = *f.requestsTo(brandsPath).last().json();
        QCOMPARE(QString::fromStdString(sent["code"].get<std::string>()),
                 QStringLiteral("ACME-TOOLS-CO"));
        QCOMPARE(QString::fromStdString(sent["status"].get<std::string>()),
                 QStringLiteral("active"));
        // The id and the count belong to the service, so the client leaves them out.
        QVERIFY(!sent.contains("id") && !sent.contains("product_count"));
        QVERIFY(!stored.id.isEmpty());
        QCOMPARE(stored.origin, QStringLiteral("USA"));
        // The row added is the one the service answered with, including its new id, and it goes to
        // the end.
        QCOMPARE(stateOf(f).brands.last(), stored);
        QCOMPARE(stateOf(f).brands.size(), retailBrands.size() + 1);

        // The service keeps it: a reload shows the same list.
        const QList<Brand> before = stateOf(f).brands;
        runToEnd(brandsOf(f).refresh());
        QCOMPARE(stateOf(f).brands, before);
    }

    void refusedWritesReachTheCallerAndChangeNothing_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("status");
        QTest::newRow("add: code of an existing brand") << "add-duplicate" << 409;
        QTest::newRow("add: code of an archived brand") << "add-archived-code" << 409;
        QTest::newRow("add: no code at all") << "add-no-code" << 400;
        QTest::newRow("update: takes another brand's code") << "update-duplicate" << 409;
        QTest::newRow("update: unknown brand") << "update-unknown" << 404;
        QTest::newRow("delete: unknown brand") << "delete-unknown" << 404;
        QTest::newRow("delete: service down") << "delete-down" << 503;
    }
    void refusedWritesReachTheCallerAndChangeNothing() {
        QFETCH(QString, operation);
        StandInFixture f;
        loaded(f);
        const BrandState before = stateOf(f);
        BrandNotifier& brands = brandsOf(f);
        // Index 1 is Clickwell, as in retailBrands.
        const Brand clickwell = before.brands.at(1);
        std::optional<TransportFailure> failure;
        // Clashes are decided by code and not by name: "voltedge!" gives VOLTEDGE, the code
        // VoltEdge already has.
        if (operation == "add-duplicate")
            failure = failureOf(brands.addBrand(Brand{.name = "voltedge!"}));
        else if (operation == "add-archived-code")
            failure = failureOf(brands.addBrand(Brand{.name = "Brightline"}));
        else if (operation == "add-no-code")
            failure = failureOf(brands.addBrand(Brand{.name = "&&"}));
        else if (operation == "update-duplicate")
            failure = failureOf(brands.updateBrand(clickwell.copyWith(true, {.name = "VoltEdge"})));
        else if (operation == "update-unknown")
            failure = failureOf(brands.updateBrand(Brand{.id = "e7-unknown", .name = "Ghost"}));
        else if (operation == "delete-unknown")
            failure = failureOf(brands.deleteBrand("e7-unknown"));
        else if (operation == "delete-down") {
            // The pattern stands for the path of a single brand, whatever its id.
            f.server.addFault("DELETE", brandsPath + "/:id",
                              StandInFault::status(503, standin::errorBody("DOWN", "Down.")));
            failure = failureOf(brands.deleteBrand(voltEdgeId));
        }
        // Empty when the write succeeded, and also when the operation name matched none of the
        // branches above.
        QVERIFY(failure);
        QTEST(failure->statusCode().value_or(0), "status");
        // A refused write leaves no trace in the state; the failure reaches the caller through the
        // task alone.
        QCOMPARE(stateOf(f), before);
    }

    void updateBrandReplacesItByTheStoredOne() {
        StandInFixture f;
        loaded(f);
        const Brand clickwell = stateOf(f).brands.at(1);
        const Brand changed =
            clickwell.copyWith(true, {.name = "Clickwell Pro", .vendor = "Clickwell Direct"});
        const Brand stored = runToEnd(brandsOf(f).updateBrand(changed));
        QCOMPARE(stored, changed);
        // The stored brand takes the place of the old one, so the order of the list is kept.
        QCOMPARE(stateOf(f).brands.at(1), stored);
        const StandInRequest request = f.server.requests().last();
        QCOMPARE(request.method, QStringLiteral("PATCH"));
        QCOMPARE(request.path, brandsPath + "/" + clickwell.id);
        // The code is worked out again from the new name, so renaming a brand changes its code.
        QCOMPARE(QString::fromStdString((*request.json())["code"].get<std::string>()),
                 QStringLiteral("CLICKWELL-PRO"));
    }

    void deleteBrandArchivesIt() {
        StandInFixture f;
        loaded(f);
        runToEnd(brandsOf(f).deleteBrand(voltEdgeId));
        QCOMPARE(f.server.requests().last().method, QStringLiteral("DELETE"));
        // Deleting keeps the row in the list and just turns its flag off.
        QCOMPARE(namesOf(stateOf(f)), retailBrands);
        // A copy and not the pointer, because the update and the refresh below replace the state
        // it points into.
        const Brand archived = *brandWithId(stateOf(f), voltEdgeId);
        QVERIFY(!archived.isActive);

        // Passes false again, since copyWith(true, ...) would bring the brand back while editing
        // its website.
        runToEnd(brandsOf(f).updateBrand(archived.copyWith(false, {.website = "volt.example"})));
        QCOMPARE(QString::fromStdString(
                     (*f.server.requests().last().json())["status"].get<std::string>()),
                 QStringLiteral("archived"));
        runToEnd(brandsOf(f).refresh());
        QVERIFY(!brandWithId(stateOf(f), voltEdgeId)->isActive);
        QCOMPARE(brandWithId(stateOf(f), voltEdgeId)->website, QStringLiteral("volt.example"));
    }

    // An id stays one segment, or nothing is sent.
    void idsStayOnePathSegment_data() {
        addIdSegmentRows();
        // Allowed, because the slash is escaped and the dots then do not form a segment of their
        // own.
        QTest::newRow("parent after a slash") << "x/.." << true;
    }
    void idsStayOnePathSegment() {
        QFETCH(QString, id);
        QFETCH(bool, sent);
        StandInFixture f;
        loaded(f);
        const qsizetype before = f.server.requests().size();
        if (!sent) {
            // Such an id is refused in the client with a StateError, and the unchanged request
            // count below shows that nothing was sent.
            QVERIFY_THROWS_EXCEPTION(StateError, runToEnd(brandsOf(f).deleteBrand(id)));
            QVERIFY_THROWS_EXCEPTION(
                StateError, runToEnd(brandsOf(f).updateBrand(Brand{.id = id, .name = "x"})));
            QCOMPARE(f.server.requests().size(), before);
            return;
        }
        const auto failure = failureOf(brandsOf(f).deleteBrand(id));
        QVERIFY(failure);
        QCOMPARE(failure->statusCode(), 404);
        QCOMPARE(f.server.requests().size(), before + 1);
        QCOMPARE(f.server.requests().last().method, QStringLiteral("DELETE"));
        // The recorded path holds the id as the caller wrote it, so it can be compared without
        // escaping.
        QCOMPARE(f.server.requests().last().path, brandsPath + "/" + id);
    }

    // The stand-in checks the session as the service does.
    void standInRefusesCallersOutsideTheCompany_data() {
        QTest::addColumn<QString>("tamper");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::newRow("unknown token") << "token" << 401 << "UNAUTHORIZED";
        QTest::newRow("other tenant") << "tenant" << 403 << "TENANT_MISMATCH";
        QTest::newRow("company of no store of the account")
            << "company" << 403 << "COMPANY_ACCESS_DENIED";
    }
    void standInRefusesCallersOutsideTheCompany() {
        QFETCH(QString, tamper);
        StandInFixture f;
        signIn(f);
        // A copy of the valid session. A single field is changed per row, so the refusal can be
        // put down to that field.
        ApiSession session = *f.container.read(apiSessionProvider);
        if (tamper == "token")
            session.accessToken = "sat_unknown";
        else if (tamper == "tenant")
            session.tenantId = "a1000000-0000-4000-8000-000000000009";
        else
            session.companyId = "b1000000-0000-4000-8000-000000000009";
        apiSessionProvider.set(f.container, session);
        // Asks through the client directly, because the test needs the status and the error code,
        // which the notifier's state does not hold.
        const auto failure = failureOf(f.client()->get(brandsPath));
        QVERIFY(failure);
        QTEST(*failure->statusCode(), "status");
        QTEST(QString::fromStdString(failure->response()->body["error"]["code"].get<std::string>()),
              "code");
    }
};

QTEST_GUILESS_MAIN(TestBrandNotifier)
#include "TestBrandNotifier.moc"
