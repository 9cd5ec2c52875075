#include "StockTestSupport.h"

#include "core/offline/JsonCompare.h"
#include "features/governance/domain/ApprovalOperations.h"
#include "features/inventory/data/StocktakeRepository.h"

#include <QTest>

#include <limits>

using namespace kiv;
using namespace kiv::testing;
using standin::StandInFault;
using standin::StandInReply;
using standin::StandInRequest;

namespace {

// Gives a reference to the object behind the fixture's container, so it should not be kept longer
// than the fixture.
StocktakeRepository& stocktakesOf(StandInFixture& f) {
    return *f.container.read(stocktakeRepositoryProvider);
}

// Returns a copy, so callers may pass a temporary list. Without a match the result is a default
// summary, whose empty status then fails the caller's comparison.
StocktakeSummary withReference(const std::vector<StocktakeSummary>& list, const QString& ref) {
    for (const StocktakeSummary& summary : list) {
        if (summary.reference == ref)
            return summary;
    }
    return {};
}

// Matches by location alone and takes the first hit. If a location holds several variants, the
// line found depends on the order of the lines.
StocktakeLine lineAt(const StocktakeDetail& detail, const QString& locationId) {
    for (const StocktakeLine& line : detail.lines) {
        if (line.stockLocationId == locationId)
            return line;
    }
    return {};
}

enum class Call { List, Get, Create, Observe, Submit, RequestApproval };

// Lets one table row stand for any repository call. Results are dropped because callers want only
// the failure, which passes through co_await to whoever waits for this task. The fixture is taken
// by reference and must live until the task ends.
QCoro::Task<> run(StandInFixture& f, Call call) {
    StocktakeRepository& stocktakes = stocktakesOf(f);
    const QString seeded = QStringLiteral("a5000000-0000-4000-8000-000000000001");
    StocktakeLine line;
    line.stockLocationId = aisleA;
    line.productVariantId = cableVariant;
    switch (call) {
    case Call::List:
        co_await stocktakes.list();
        break;
    case Call::Get:
        co_await stocktakes.get(seeded);
        break;
    case Call::Create:
        co_await stocktakes.create(centralWarehouse, "CC-9", "guided");
        break;
    case Call::Observe:
        co_await stocktakes.observe(seeded, line, 119);
        break;
    case Call::Submit:
        co_await stocktakes.submit(seeded);
        break;
    case Call::RequestApproval: {
        // Only the fields set here are filled. Since the status is not "approved", this call files
        // the variance approval and not the posting.
        StocktakeSummary summary;
        summary.id = seeded;
        summary.reference = QStringLiteral("CC-2026-001");
        summary.status = QStringLiteral("submitted");
        co_await stocktakes.requestApproval(summary);
        break;
    }
    }
}

} // namespace

// The macro specialises a Qt template and therefore has to stand at global scope, outside the
// unnamed namespace.
Q_DECLARE_METATYPE(Call)

class TestStocktakeRepository : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Bodies are compared as bytes, so key order and number format count as well. The count is
    // sent as decimal text that keeps one decimal place for whole numbers: 12.0 becomes "12.0",
    // not "12" and not a bare number.
    void observationBodies_data() {
        QTest::addColumn<double>("count");
        QTest::addColumn<std::optional<QString>>("note");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("whole count as decimal text, no note")
            << 12.0 << std::optional<QString>()
            << QByteArray(R"({"stock_location_id":"loc-1","product_variant_id":"v-1",)"
                          R"("counted_quantity":"12.0"})");
        // An empty note is treated like no note: the key is left out instead of being sent with
        // empty text.
        QTest::newRow("an empty note sends no key")
            << 0.5 << std::optional<QString>("")
            << QByteArray(R"({"stock_location_id":"loc-1","product_variant_id":"v-1",)"
                          R"("counted_quantity":"0.5"})");
        QTest::newRow("with a note")
            << 0.0 << std::optional<QString>("Shelf empty")
            << QByteArray(R"({"stock_location_id":"loc-1","product_variant_id":"v-1",)"
                          R"("counted_quantity":"0.0","note":"Shelf empty"})");
    }
    void observationBodies() {
        QFETCH(double, count);
        QFETCH(std::optional<QString>, note);
        QFETCH(QByteArray, body);
        StocktakeLine line;
        line.stockLocationId = QStringLiteral("loc-1");
        line.productVariantId = QStringLiteral("v-1");
        QCOMPARE(QByteArray::fromStdString(
                     StocktakeRepository::observationBody(line, count, note).dump()),
                 body);
    }

    // The status in the summary alone decides what is filed: "approved" asks for the posting,
    // anything else in this table asks for approval of the variance.
    void requestApprovalFilesByStatus_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QByteArray>("filing");
        // The key is a fixed prefix plus the stocktake id, here "st-5". It has no random part, so
        // filing again repeats the same key.
        QTest::newRow("approved: the posting, keyed by the stocktake")
            << "approved"
            << QByteArray(R"({"operation":"kiv.inventory.stocktake.post",)"
                          R"("resource_type":"stocktake","resource_id":"st-5",)"
                          R"("proposal":{"action":"post",)"
                          R"("idempotency_key":"desktop-stocktake-post-st-5"},)"
                          R"("reason":"Post reviewed stocktake CC-5"})");
        QTest::newRow("submitted: the variance approval, without key")
            << "submitted"
            << QByteArray(R"({"operation":"kiv.inventory.stocktake.approve",)"
                          R"("resource_type":"stocktake","resource_id":"st-5",)"
                          R"("proposal":{"action":"approve"},)"
                          R"("reason":"Approve stocktake variance CC-5"})");
        // The comparison is case-sensitive, so "Approved" takes the variance branch.
        QTest::newRow("only exactly approved posts")
            << "Approved"
            << QByteArray(R"({"operation":"kiv.inventory.stocktake.approve",)"
                          R"("resource_type":"stocktake","resource_id":"st-5",)"
                          R"("proposal":{"action":"approve"},)"
                          R"("reason":"Approve stocktake variance CC-5"})");
    }
    void requestApprovalFilesByStatus() {
        QFETCH(QString, status);
        QFETCH(QByteArray, filing);
        StandInFixture f;
        QVERIFY(f.started);
        signInAs(f, demoAccount);
        StocktakeSummary summary;
        summary.id = QStringLiteral("st-5");
        summary.reference = QStringLiteral("CC-5");
        summary.status = status;
        // Filed twice on purpose: equal bodies show that nothing in them changes from call to
        // call.
        runToEnd(stocktakesOf(f).requestApproval(summary));
        runToEnd(stocktakesOf(f).requestApproval(summary));
        const auto filed = f.requestsTo(ApprovalRepository::requestsPath);
        QCOMPARE(filed.size(), 2);
        QCOMPARE(filed[0].body, filing);
        QCOMPARE(filed[1].body, filing); // every posting request of one stocktake: one key
    }

    // Created, counted, submitted, variance approved and executed, posting approved and
    // executed: the stock follows the count once, with the stocktake movement.
    void stocktakeFromCreationToPosting() {
        StandInFixture f;
        QVERIFY(f.started);
        signInAs(f, demoAccount);
        StocktakeRepository& stocktakes = stocktakesOf(f);
        runToEnd(
            stocktakes.create(centralWarehouse, QStringLiteral("CC-42"), QStringLiteral("guided")));
        // Taken straight after create, before list is called on the same path, so the first entry
        // is the creation request.
        const QByteArray created = f.requestsTo(StocktakeRepository::stocktakesPath)[0].body;
        // Only the start of the key and everything after it are compared; the part in between is
        // left open.
        QVERIFY(created.startsWith("{\"idempotency_key\":\"desktop-stocktake-"));
        const QByteArray tail = "\",\"reference\":\"CC-42\",\"warehouse_id\":\"" +
                                centralWarehouse.toUtf8() + "\",\"mode\":\"guided\"}";
        QVERIFY(created.endsWith(tail));

        // The new stocktake's id is taken from the list, found by the reference used to create it.
        StocktakeSummary summary = withReference(runToEnd(stocktakes.list()), "CC-42");
        QCOMPARE(summary.status, QStringLiteral("counting"));
        // With at least two lines, the later variance count of 1 shows that a line matching its
        // expectation is not counted as a variance.
        QVERIFY(summary.lineCount >= 2);
        const StocktakeDetail detail = runToEnd(stocktakes.get(summary.id));
        QCOMPARE(detail.lines.size(), size_t(summary.lineCount));
        // Every line gets a count, but only the cable line in aisle A is entered two short and
        // with a note. Its expected 120 becomes 118, which the next read confirms.
        for (const StocktakeLine& line : detail.lines) {
            const bool cable =
                line.stockLocationId == aisleA && line.productVariantId == cableVariant;
            runToEnd(stocktakes.observe(summary.id, line,
                                        cable ? line.expectedQuantity - 2 : line.expectedQuantity,
                                        cable ? std::optional<QString>("Two torn") : std::nullopt));
        }
        const StocktakeLine cable = lineAt(runToEnd(stocktakes.get(summary.id)), aisleA);
        QCOMPARE(cable.countedQuantity, std::optional<double>(118));
        QCOMPARE(cable.note, std::optional<QString>("Two torn"));

        runToEnd(stocktakes.submit(summary.id));
        // The summary is a copy and does not follow the server, so it is read again after each
        // step that changes the status.
        summary = withReference(runToEnd(stocktakes.list()), "CC-42");
        QCOMPARE(summary.status, QStringLiteral("submitted"));
        QCOMPARE(summary.countedCount, summary.lineCount);
        QCOMPARE(summary.varianceCount, 1);

        // Measured after submission and before any approval. Both later stock checks compare with
        // this one value.
        const double before = onHandAt(f, cableVariant, aisleA);
        runToEnd(stocktakes.requestApproval(summary));
        // The request just filed is found as the newest one, so no other request may be filed in
        // between.
        approveAndExecute(f, newestRequestId(f));
        // This fresh read matters: requestApproval goes by the status it is given, and a stale
        // "submitted" would file the variance approval a second time instead of the posting.
        summary = withReference(runToEnd(stocktakes.list()), "CC-42");
        QCOMPARE(summary.status, QStringLiteral("approved"));
        QCOMPARE(onHandAt(f, cableVariant, aisleA), before); // approving books nothing

        // Taken after the variance approval, so the one extra movement expected at the end can
        // only come from the posting.
        const size_t movementsBefore = movementsNow(f).size();
        runToEnd(stocktakes.requestApproval(summary));
        const QString posting = newestRequestId(f);
        // Approval and execution are separate steps here because the same record is executed
        // twice.
        const ApprovalRequestRecord record = approvedAsReviewer(f, posting);
        runToEnd(approvalsOf(f).execute(record));
        // The second run must be refused. The stock and movement checks below follow it, so they
        // would also reveal a posting that was booked twice.
        QCOMPARE(failureMessage(approvalsOf(f).execute(record)), // executes once only
                 QStringLiteral("This approval request has already been executed."));
        QCOMPARE(withReference(runToEnd(stocktakes.list()), "CC-42").status,
                 QStringLiteral("posted"));
        QCOMPARE(onHandAt(f, cableVariant, aisleA), before - 2);
        // The newest movement comes first in the list.
        const Json newest = movementsNow(f)[0];
        QCOMPARE(toQString(newest["movement_type"]), QStringLiteral("stocktake"));
        QCOMPARE(toQString(newest["note"]), QStringLiteral("Count correction (CC-42)"));
        // The movement carries the size of the difference without a sign, 2.0, although the stock
        // fell by two.
        QCOMPARE(toQString(newest["quantity"]), QStringLiteral("2.0"));
        QCOMPARE(movementsNow(f).size(), movementsBefore + 1);
    }

    void countThatIsNotFiniteIsNeverSent() {
        StandInFixture f;
        QVERIFY(f.started);
        signInAs(f, demoAccount);
        // Clears what start and sign-in have sent, so that an empty request list at the end proves
        // that observe stopped before sending.
        f.server.clearRequests();
        StocktakeLine line;
        line.stockLocationId = aisleA;
        line.productVariantId = cableVariant;
        // NaN has no decimal text that could go into the body, so the call fails with the shared
        // message for quantities that are not finite.
        QCOMPARE(
            failureMessage(stocktakesOf(f).observe("a5000000-0000-4000-8000-000000000001", line,
                                                   std::numeric_limits<double>::quiet_NaN())),
            approvalops::nonFiniteQuantityMessage);
        QVERIFY(f.server.requests().isEmpty());
    }

    void readingFailuresReachTheCaller() {
        StandInFixture f;
        QVERIFY(f.started);
        signInAs(f, demoAccount);
        // The first entry is valid and the second has its count as text. One bad entry fails the
        // whole list, so the caller never gets a shortened one.
        f.server.route("GET", StocktakeRepository::stocktakesPath, [](const StandInRequest&) {
            return StandInReply::json(Json::parse(
                R"([{"id": "st-1", "warehouseId": "w", "lineCount": 3},
                    {"id": "st-2", "warehouseId": "w", "lineCount": "5"}])"));
        });
        QCOMPARE(failureMessage(stocktakesOf(f).list()),
                 QStringLiteral("Expected a whole number at \"lineCount\"."));
        // Success status with an empty body: the call must report an error and not return an empty
        // stocktake.
        f.server.route("GET", "/api/v1/kiv/inventory/stocktakes/:id",
                       [](const StandInRequest&) { return StandInReply::noContent(200); });
        QCOMPARE(failureMessage(stocktakesOf(f).get("st-1")),
                 QStringLiteral("The stocktake answer is not an object."));
    }

    // The future providers hold the failure as their error and end loading.
    void providersEndWithTheFailure() {
        StandInFixture f;
        QVERIFY(f.started);
        signInAs(f, demoAccount);
        // Declared after the fixture, so it is destroyed first, while the container it listens to
        // still exists.
        QObject watcher;
        f.container.listen(stocktakesProvider, &watcher, [] {});
        // QTRY_VERIFY runs the event loop until the condition holds or its time is up, which gives
        // the asynchronous load a chance to finish.
        QTRY_VERIFY(!f.container.read(stocktakesProvider).isLoading());
        // The first load has to succeed, so that the error seen later can be put down to the
        // fault.
        QVERIFY(f.container.read(stocktakesProvider).hasValue());
        // The fault has to be in place before the provider is invalidated, otherwise the reload
        // could still get a good answer.
        f.server.addFault("GET", StocktakeRepository::stocktakesPath,
                          StandInFault::malformedJson());
        f.container.invalidate(stocktakesProvider);
        f.container.listen(stocktakesProvider, &watcher, [] {});
        QTRY_VERIFY(f.container.read(stocktakesProvider).hasError());

        // The detail is loaded from a different path than the list, so the fault on the list does
        // not touch it and a value is expected.
        const auto& detail =
            stocktakeDetailProvider(QStringLiteral("a5000000-0000-4000-8000-000000000001"));
        f.container.listen(detail, &watcher, [] {});
        QTRY_VERIFY(f.container.read(detail).hasValue());
        QCOMPARE(f.container.read(detail).value()->lines.size(), size_t(2));
    }

    // Each of the six calls is combined with two faults, a refusal and a dropped connection, which
    // makes twelve rows. One more row covers a malformed list answer.
    void failuresReachTheCaller_data() {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<StandInFault>("fault");
        QTest::addColumn<QString>("message");
        // For a refusal, the server's own message must reach the caller unchanged, not its error
        // code.
        const StandInFault refused = StandInFault::status(
            409, standin::errorBody("STOCKTAKE_LOCKED", "This count is locked."));
        const struct {
            const char* name;
            Call call;
            const char* method;
            const char* path;
        } calls[] = {
            {"list", Call::List, "GET", "/api/v1/kiv/inventory/stocktakes"},
            {"get", Call::Get, "GET", "/api/v1/kiv/inventory/stocktakes/:id"},
            {"create", Call::Create, "POST", "/api/v1/kiv/inventory/stocktakes"},
            {"observe", Call::Observe, "POST", "/api/v1/kiv/inventory/stocktakes/:id/observations"},
            {"submit", Call::Submit, "POST", "/api/v1/kiv/inventory/stocktakes/:id/actions"},
            {"request approval", Call::RequestApproval, "POST", "/api/v1/approvals/requests"},
        };
        for (const auto& c : calls) {
            // addRow formats the row name, so the first row reads "list refused".
            QTest::addRow("%s refused", c.name) << c.call << c.method << c.path << refused
                                                << QStringLiteral("This count is locked.");
            QTest::addRow("%s unreachable", c.name)
                << c.call << c.method << c.path << StandInFault::drop().persistent()
                << QStringLiteral("Cannot connect to Core QEL.");
        }
        // An answer that cannot be parsed has no server message to pass on, so a general one is
        // expected.
        QTest::newRow("list malformed")
            << Call::List << "GET"
            << "/api/v1/kiv/inventory/stocktakes" << StandInFault::malformedJson()
            << QStringLiteral("The server request failed.");
    }
    void failuresReachTheCaller() {
        QFETCH(Call, call);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(StandInFault, fault);
        QFETCH(QString, message);
        StandInFixture f;
        QVERIFY(f.started);
        signInAs(f, demoAccount);
        // Added after sign-in, so that start and sign-in meet an undisturbed server.
        f.server.addFault(method, path, fault);
        QCOMPARE(failureMessage(run(f, call)), message);
    }
};

QTEST_GUILESS_MAIN(TestStocktakeRepository)
#include "TestStocktakeRepository.moc"
