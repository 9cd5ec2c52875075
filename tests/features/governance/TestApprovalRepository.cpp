#include "ApprovalTestSupport.h"

#include "core/api/ApiException.h"
#include "core/config/AppConfig.h"
#include "core/utils/StrictJson.h"
#include "features/governance/domain/ApprovalOperations.h"

#include "core/offline/JsonCompare.h"

#include <QTest>

using namespace kiv;
using namespace kiv::testing;
using standin::StandInFault;
using standin::StandInReply;
using standin::StandInRequest;

// Lets QTest data columns carry the record in a QVariant. The macro has to stand outside every
// namespace, which is why the type name is qualified.
Q_DECLARE_METATYPE(kiv::ApprovalRequestRecord)

namespace {

// Spelled out as a literal, so the rows below compare against a path that does not come from the
// repository.
const QString adjustmentsPath = QStringLiteral("/api/v1/kiv/inventory/adjustments");
// Shared by filing and executing, so a proposal read back from the service can be compared for
// equality with the one sent. The quantity is text, not a number.
const Json sampleProposal = Json::parse(
    R"({"idempotency_key": "desktop-adjust-1", "product_variant_id": "v-1",
        "stock_location_id": "loc-1", "quantity_delta": "-2.0", "reason": "Damaged",
        "reference": "MAN-1"})");

// Files an adjustment without a resource id and returns the id of the new request. Whatever the
// repository throws passes through to the caller, which filingAnswerWithoutUsableId relies on.
QString fileSample(StandInFixture& f, const Json& proposal = sampleProposal) {
    return runToEnd(approvalsOf(f).request(approvalops::adjustmentPost, proposal,
                                           QStringLiteral("Damaged"),
                                           QStringLiteral("inventory_adjustment")));
}

// Names a repository call so that a data row can hold it. A new value needs a case in run, which
// makes the call, and in endpointOf, which says where its fault belongs.
enum class Call { File, Inbox, Mine, Decide, Execute };

// Drops the results, because its user looks at the failure alone. The coroutine holds the fixture
// by reference, so the fixture must outlive the task.
QCoro::Task<> run(StandInFixture& f, Call call) {
    ApprovalRepository& approvals = approvalsOf(f);
    switch (call) {
    case Call::File:
        co_await approvals.request(approvalops::adjustmentPost, sampleProposal, "Damaged",
                                   "inventory_adjustment");
        break;
    case Call::Inbox:
        co_await approvals.inbox();
        break;
    case Call::Mine:
        co_await approvals.mine();
        break;
    case Call::Decide:
        // The id has to be one the repository accepts: an empty, "null" or ".." id is refused
        // before sending, and the fault set on the endpoint would not be met.
        co_await approvals.decide("e9000000-0000-4000-8000-000000000001", "approve", "Fine");
        break;
    case Call::Execute: {
        // Own id, operation and proposal are enough for an adjustment to be sent. The status stays
        // unset, since execute leaves judging it to the service.
        ApprovalRequestRecord record;
        record.id = QStringLiteral("ar-1");
        record.operation = approvalops::adjustmentPost;
        record.proposal = sampleProposal;
        co_await approvals.execute(record);
        break;
    }
    }
}

// The pointers refer to string literals, so an Endpoint may be returned and copied freely.
struct Endpoint {
    const char* method;
    const char* path;
};

Endpoint endpointOf(Call call) {
    switch (call) {
    case Call::File:
        return {"POST", "/api/v1/approvals/requests"};
    case Call::Inbox:
        return {"GET", "/api/v1/approvals/inbox"};
    case Call::Mine:
        return {"GET", "/api/v1/approvals/requests/mine"};
    case Call::Decide:
        // A route pattern, not a path: ":id" stands for whatever id the call uses, so this need
        // not repeat the id written in run.
        return {"POST", "/api/v1/approvals/requests/:id/decisions"};
    case Call::Execute:
        return {"POST", "/api/v1/kiv/inventory/adjustments"};
    }
    // Each enumerator returns above. This line serves a value outside the enum and would yield
    // null pointers.
    return {};
}

// Builds a record as execute receives it, without status or expiry. The fixed id "ar-77" is what
// executePostsTheStoredProposal expects in the header. An absent resource id (nullopt) and an
// empty one are different inputs here, and both are used below.
ApprovalRequestRecord recordOf(const char* operation, std::optional<QString> resourceId,
                               Json proposal = Json::object()) {
    ApprovalRequestRecord record;
    record.id = QStringLiteral("ar-77");
    record.operation = QString::fromLatin1(operation);
    record.resourceId = std::move(resourceId);
    record.proposal = std::move(proposal);
    return record;
}

} // namespace

// Needed for the Call column of failuresReachTheCaller. It stands after the unnamed namespace
// because the macro must be at global scope; the name is still found from there.
Q_DECLARE_METATYPE(Call)

class TestApprovalRepository : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The expected bodies are exact bytes, so a change in key order or spacing fails the row even
    // when the JSON means the same.
    void filingSendsTheBodyInOrderAndYieldsTheId_data() {
        QTest::addColumn<std::optional<QString>>("resourceId");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("without resource id: no key at all")
            << std::optional<QString>()
            << QByteArray(R"({"operation":"kiv.inventory.stocktake.approve",)"
                          R"("resource_type":"stocktake","proposal":{"action":"approve"},)"
                          R"("reason":"Approve stocktake variance CC-1"})");
        QTest::newRow("with resource id: between resource type and proposal")
            << std::optional<QString>("st-1")
            << QByteArray(R"({"operation":"kiv.inventory.stocktake.approve",)"
                          R"("resource_type":"stocktake","resource_id":"st-1",)"
                          R"("proposal":{"action":"approve"},)"
                          R"("reason":"Approve stocktake variance CC-1"})");
    }
    void filingSendsTheBodyInOrderAndYieldsTheId() {
        QFETCH(std::optional<QString>, resourceId);
        QFETCH(QByteArray, body);
        StandInFixture f;
        QVERIFY(f.started);
        signInAs(f, demoAccount);
        const QString id = runToEnd(approvalsOf(f).request(
            approvalops::stocktakeApprove, approvalops::stocktakeApproveProposal(),
            QStringLiteral("Approve stocktake variance CC-1"), QStringLiteral("stocktake"),
            resourceId));
        QVERIFY(!id.isEmpty());
        const auto filed = f.requestsTo(ApprovalRepository::requestsPath);
        // Checked before indexing: QCOMPARE leaves the test on a mismatch, so filed[0] is not
        // reached with an empty list.
        QCOMPARE(filed.size(), 1);
        QCOMPARE(filed[0].body, body);

        // Reads the request back through the service, which shows that the filed fields survive
        // the round trip and that an absent resource id stays absent instead of turning into an
        // empty string.
        const ApprovalRequestRecord mine = recordWithId(runToEnd(approvalsOf(f).mine()), id);
        QCOMPARE(mine.status, QStringLiteral("pending"));
        QCOMPARE(mine.resourceId, resourceId);
        QCOMPARE_JSON(mine.proposal, approvalops::stocktakeApproveProposal());
        // The filing body carries no expiry, so a value here was set by the service.
        QVERIFY(mine.expiresAt.has_value());
    }

    // The result column holds either the id that is returned or the message of the error that is
    // thrown.
    void filingAnswerWithoutUsableId_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("result");
        QTest::newRow("number id gives its digits") << QByteArray(R"({"id": 42})") << "42";
        QTest::newRow("empty id") << QByteArray(R"({"id": ""})")
                                  << approvalops::missingRequestIdMessage;
        QTest::newRow("null id") << QByteArray(R"({"id": null})")
                                 << approvalops::missingRequestIdMessage;
        QTest::newRow("no id") << QByteArray(R"({"status": "pending"})")
                               << approvalops::missingRequestIdMessage;
        // An empty answer marks the case without a body; the route turns it into a reply with no
        // content.
        QTest::newRow("empty body") << QByteArray() << approvalops::missingRequestIdMessage;
        // The id inside the first element does not count: the answer itself has to be the object.
        QTest::newRow("a list") << QByteArray(R"([{"id": "ar-1"}])")
                                << approvalops::missingRequestIdMessage;
    }
    void filingAnswerWithoutUsableId() {
        QFETCH(QByteArray, answer);
        QFETCH(QString, result);
        StandInFixture f;
        QVERIFY(f.started);
        signInAs(f, demoAccount);
        // The status stays 201 in each row, so the outcome depends on the body alone. The answer
        // is captured by value because the handler runs later, while the request is served.
        f.server.route("POST", ApprovalRepository::requestsPath, [answer](const StandInRequest&) {
            return answer.isEmpty() ? StandInReply::noContent(201)
                                    : StandInReply::bytes(answer, "application/json", 201);
        });
        // Both outcomes meet the same column. For {"id": 42} the call returns "42" and the first
        // comparison runs; for {"id": null} it throws a StateError and the message is compared in
        // the catch.
        try {
            QCOMPARE(fileSample(f), result);
        } catch (const StateError& error) {
            QCOMPARE(error.message(), result);
        }
    }

    // One account files, the reviewer's inbox holds it, the requester may not decide it
    // herself, the reviewer approves, and the requester sees it approved among her own.
    void inboxPerUserAndDecisions() {
        StandInFixture f;
        QVERIFY(f.started);
        signInAs(f, demoAccount);
        const QString id = fileSample(f);
        // The requester's inbox leaves out her own filing, although the request is pending.
        QVERIFY(!holdsId(runToEnd(approvalsOf(f).inbox()), id));
        // The refused attempt must leave the request undecided, or the reviewer could not approve
        // it further down.
        QCOMPARE(failureMessage(approvalsOf(f).decide(id, "approve", "Mine anyway")),
                 QStringLiteral("You cannot decide your own approval request."));

        signInAs(f, reviewerAccount);
        const auto inbox = runToEnd(approvalsOf(f).inbox());
        QVERIFY(holdsId(inbox, id));
        QCOMPARE_JSON(recordWithId(inbox, id).proposal, sampleProposal);
        // The own list goes by requester, so the reviewer does not find the request there even
        // though her inbox holds it.
        QVERIFY(!holdsId(runToEnd(approvalsOf(f).mine()), id));
        // A reason of blanks counts as none. The request stays open, as the approval in the next
        // step shows.
        QCOMPARE(failureMessage(approvalsOf(f).decide(id, "approve", "  ")),
                 QStringLiteral("A reason is required for every decision."));
        runToEnd(approvalsOf(f).decide(id, "approve", "Seen the damage"));
        const auto decisions = f.requestsTo(ApprovalRepository::requestsPath + "/" + id +
                                            QStringLiteral("/decisions"));
        // The last entry is the accepted approval; refused attempts on the same path may stand
        // before it in the log. Comparing bytes fixes the key order here too.
        QCOMPARE(decisions.last().body,
                 QByteArray(R"({"decision":"approve","reason":"Seen the damage"})"));
        QVERIFY(!holdsId(runToEnd(approvalsOf(f).inbox()), id));
        // A decision is final: once approved, the request cannot be turned to rejected, and it has
        // already left the inbox.
        QCOMPARE(failureMessage(approvalsOf(f).decide(id, "reject", "Changed my mind")),
                 QStringLiteral("This approval request has already been decided."));

        signInAs(f, demoAccount);
        QCOMPARE(recordWithId(runToEnd(approvalsOf(f).mine()), id).status,
                 QStringLiteral("approved"));
    }

    // A filing whose answer is lost is not sent again behind the caller's back: it reaches the
    // service once, which keeps one request, and the caller hears of no answer.
    void filingWhoseAnswerIsLostIsSentOnce() {
        StandInFixture f;
        QVERIFY(f.started);
        signInAs(f, demoAccount);
        // The service handles the request and just its answer is lost. This differs from a plain
        // drop, and it is the case where sending again could create a second request.
        f.server.addFault("POST", ApprovalRepository::requestsPath, StandInFault::dropAnswer());
        const auto failure = failureOf(approvalsOf(f).request(
            approvalops::adjustmentPost, sampleProposal, QStringLiteral("Damaged"),
            QStringLiteral("inventory_adjustment")));
        QVERIFY(failure);
        // No response means the failure came from the transport; a refusal by the service would
        // carry one.
        QVERIFY(!failure->response());
        QCOMPARE(f.requestsTo(ApprovalRepository::requestsPath).size(), 1);
        // Counts the stored requests whose proposal equals the one sent. One match shows that the
        // filing took effect despite the error the caller saw; two would mean a duplicate.
        int withKey = 0;
        for (const ApprovalRequestRecord& record : runToEnd(approvalsOf(f).mine()))
            withKey += record.proposal == sampleProposal ? 1 : 0;
        QCOMPARE(withKey, 1);
    }

    // Each row pairs an operation with the path its posting must reach. Operations are written as
    // literals, so renaming a constant's value in the code cannot slip past these rows.
    void executePostsTheStoredProposal_data() {
        QTest::addColumn<ApprovalRequestRecord>("record");
        QTest::addColumn<QString>("path");
        QTest::newRow("adjustment without resource id")
            << recordOf("kiv.inventory.adjustment.post", std::nullopt, sampleProposal)
            << adjustmentsPath;
        // Adjustments have no resource in their path, so the "x" must not show up in it.
        QTest::newRow("adjustment with a resource id goes to the same endpoint")
            << recordOf("kiv.inventory.adjustment.post", QStringLiteral("x"), sampleProposal)
            << adjustmentsPath;
        QTest::newRow("stocktake approval")
            << recordOf("kiv.inventory.stocktake.approve", QStringLiteral("st-1"),
                        approvalops::stocktakeApproveProposal())
            << "/api/v1/kiv/inventory/stocktakes/st-1/actions";
        QTest::newRow("stocktake posting")
            << recordOf("kiv.inventory.stocktake.post", QStringLiteral("st-1"),
                        approvalops::stocktakePostProposal("st-1"))
            << "/api/v1/kiv/inventory/stocktakes/st-1/actions";
        QTest::newRow("write-off") << recordOf("kiv.inventory.quarantine.write_off",
                                               QStringLiteral("q-1"), Json{{"action", "write_off"}})
                                   << "/api/v1/kiv/inventory/quarantine/q-1/actions";
        // recordOf defaults the proposal to an empty object, so the body must be {} and not empty
        // or null.
        QTest::newRow("disposition without proposal posts an empty object")
            << recordOf("kiv.inventory.quarantine.disposition", QStringLiteral("q-2"))
            << "/api/v1/kiv/inventory/quarantine/q-2/actions";
        // The slashes have to arrive as part of the id. Were the dots resolved as path steps, the
        // request would go to /api/v1/kiv/adjustments/actions and match none of the routes set up
        // in the test.
        QTest::newRow("an id cannot leave its path segment")
            << recordOf("kiv.inventory.stocktake.approve", QStringLiteral("../../adjustments"))
            << "/api/v1/kiv/inventory/stocktakes/../../adjustments/actions";
    }
    void executePostsTheStoredProposal() {
        QFETCH(ApprovalRequestRecord, record);
        QFETCH(QString, path);
        StandInFixture f;
        QVERIFY(f.started);
        signInAs(f, demoAccount);
        // These routes replace the service's own handlers, because it holds no request "ar-77" and
        // would not accept the posting. Its real rules are covered by executionRules.
        for (const char* pattern :
             {"/api/v1/kiv/inventory/adjustments", "/api/v1/kiv/inventory/stocktakes/:id/actions",
              "/api/v1/kiv/inventory/quarantine/:id/actions"})
            f.server.route("POST", pattern, [](const StandInRequest&) {
                return StandInReply::json({{"status", "posted"}});
            });
        runToEnd(approvalsOf(f).execute(record));
        const auto posted = f.requestsTo(path);
        QCOMPARE(posted.size(), 1);
        // The header ties the posting to its approval; the body stays the bare proposal.
        QCOMPARE(posted[0].header("X-Approval-Request-Id"), QByteArray("ar-77"));
        // A missing or unreadable body becomes a JSON null through value_or, which differs from
        // {}, so the row without a proposal still proves that an object was sent.
        QCOMPARE_JSON(posted[0].json().value_or(Json()), record.proposal);
        // This total also rules out a lookup before the posting and a second attempt after it.
        QCOMPARE(f.server.requests().size(), 2); // the sign-in and the execution
    }

    // Records that must be refused on the client, before a request goes out.
    void executeRefusesWhatItCannotRun_data() {
        QTest::addColumn<ApprovalRequestRecord>("record");
        QTest::newRow("stocktake without resource id")
            << recordOf("kiv.inventory.stocktake.post", std::nullopt);
        QTest::newRow("quarantine without resource id")
            << recordOf("kiv.inventory.quarantine.write_off", std::nullopt);
        // QString() fills the optional with an empty string, so this is not the nullopt of the
        // rows above.
        QTest::newRow("stocktake with an empty resource id")
            << recordOf("kiv.inventory.stocktake.approve", QString());
        // The text "null" is treated as a missing id, because a JSON null read as text looks like
        // this.
        QTest::newRow("quarantine whose resource id read as null")
            << recordOf("kiv.inventory.quarantine.disposition", QStringLiteral("null"));
        // As a path segment ".." would climb to the parent path instead of naming a stocktake.
        QTest::newRow("stocktake whose resource id is a dot segment")
            << recordOf("kiv.inventory.stocktake.post", QStringLiteral(".."));
        QTest::newRow("operation not in the table")
            << recordOf("kiv.procurement.order.approve", QStringLiteral("po-1"));
        QTest::newRow("no operation") << recordOf("", QStringLiteral("po-1"));
        ApprovalRequestRecord withoutId = recordOf("kiv.inventory.adjustment.post", std::nullopt);
        withoutId.id = QStringLiteral("null"); // what the reader makes of a record without "id"
        QTest::newRow("adjustment without its own id") << withoutId;
        // The row above took its own copy, so clearing the id here changes just the next row.
        withoutId.id.clear();
        QTest::newRow("adjustment with an empty id") << withoutId;
    }
    void executeRefusesWhatItCannotRun() {
        QFETCH(ApprovalRequestRecord, record);
        StandInFixture f;
        QVERIFY(f.started);
        signInAs(f, demoAccount);
        // Drops the sign-in from the log, so the emptiness check below speaks of execute alone.
        f.server.clearRequests();
        QCOMPARE(failureMessage(approvalsOf(f).execute(record)), approvalops::notExecutableMessage);
        QVERIFY(f.server.requests().isEmpty());
    }

    // The service's rules for executing: only an approved request, only by its requester,
    // once; the stored proposal reaches the stock ledger once.
    void executionRules() {
        StandInFixture f;
        QVERIFY(f.started);
        signInAs(f, demoAccount);
        // The variant and location ids here must match those that onHand looks for, or the stock
        // would seem unchanged after execution.
        const Json proposal = approvalops::adjustmentProposal(
            "desktop-adjust-rules", "a4000000-0000-4000-8000-000000000001",
            "f1000000-0000-4000-8000-000000000001", 4, "Found", "MAN-4");
        const QString id = fileSample(f, proposal);
        // Reads the quantity of that variant at that location from the service. It arrives as text
        // and is converted; without a matching balance the stock counts as 0.
        const auto onHand = [&f] {
            const ApiResponse answer =
                runToEnd(f.client()->get(QStringLiteral("/api/v1/kiv/inventory/balances")));
            for (const Json& balance : answer.body)
                if (balance.value("stock_location_id", "") ==
                        "f1000000-0000-4000-8000-000000000001" &&
                    balance.value("product_variant_id", "") ==
                        "a4000000-0000-4000-8000-000000000001")
                    return toQString(balance.value("quantity", "0")).toDouble();
            return 0.0;
        };
        // Taken after filing, so the later comparisons measure what executing does.
        const double before = onHand();
        const ApprovalRequestRecord pending = recordWithId(runToEnd(approvalsOf(f).mine()), id);
        QCOMPARE(failureMessage(approvalsOf(f).execute(pending)),
                 QStringLiteral("This approval request has not been approved."));

        const ApprovalRequestRecord approved = approvedAsReviewer(f, id);
        QCOMPARE(approved.status, QStringLiteral("approved"));
        // The refusal below depends on who is signed in, so the reviewer is signed in explicitly.
        signInAs(f, reviewerAccount);
        QCOMPARE(failureMessage(approvalsOf(f).execute(approved)),
                 QStringLiteral("Only the requester can execute this approval request."));
        signInAs(f, demoAccount);
        // Same request id, but a quantity of 40.0 instead of the approved 4. The service compares
        // the posted body with the stored proposal, so an approval cannot be used for another
        // change.
        ApprovalRequestRecord changed = approved;
        changed.proposal["quantity_delta"] = "40.0";
        QCOMPARE(failureMessage(approvalsOf(f).execute(changed)),
                 QStringLiteral("The change differs from the approved proposal."));
        // Three refused executions so far (pending, wrong user, altered proposal), and the stock
        // has not moved.
        QCOMPARE(onHand(), before);

        runToEnd(approvalsOf(f).execute(approved));
        QCOMPARE(onHand(), before + 4);
        QCOMPARE(failureMessage(approvalsOf(f).execute(approved)),
                 QStringLiteral("This approval request has already been executed."));
        // Still 4 above the start, not 8: the refused repeat posted nothing. With 10 on hand
        // before, the stock reads 14 after both attempts.
        QCOMPARE(onHand(), before + 4);
        QCOMPARE(recordWithId(runToEnd(approvalsOf(f).mine()), id).status,
                 QStringLiteral("executed"));

        // A rejected request never executes.
        const QString second = fileSample(
            f, Json{{"idempotency_key", "desktop-adjust-rules-2"}, {"quantity_delta", "1.0"}});
        signInAs(f, reviewerAccount);
        runToEnd(approvalsOf(f).decide(second, "reject", "No"));
        signInAs(f, demoAccount);
        const ApprovalRequestRecord rejected =
            recordWithId(runToEnd(approvalsOf(f).mine()), second);
        QCOMPARE(rejected.status, QStringLiteral("rejected"));
        // The same message as for the pending request: the service asks whether the request is
        // approved, not why it isn't.
        QCOMPARE(failureMessage(approvalsOf(f).execute(rejected)),
                 QStringLiteral("This approval request has not been approved."));
    }

    void decisionWithoutIdSendsNothing() {
        StandInFixture f;
        QVERIFY(f.started);
        signInAs(f, reviewerAccount);
        f.server.clearRequests();
        // The same unusable ids that execute refuses for a resource: empty, the text "null" and a
        // dot segment.
        for (const QString& id : {QString(), QStringLiteral("null"), QStringLiteral("..")})
            QCOMPARE(failureMessage(approvalsOf(f).decide(id, "approve", "Fine")),
                     approvalops::missingIdMessage);
        QVERIFY(f.server.requests().isEmpty());
    }

    void listsSkipNonObjectsAndRefuseOtherShapes() {
        StandInFixture f;
        QVERIFY(f.started);
        signInAs(f, reviewerAccount);
        // Two objects among four elements: the text and the null are skipped without failing the
        // list.
        f.server.route("GET", ApprovalRepository::inboxPath, [](const StandInRequest&) {
            return StandInReply::json(Json::parse(R"([{"id": "ar-1"}, "stray", null, {"id": 2}])"));
        });
        const auto inbox = runToEnd(approvalsOf(f).inbox());
        QCOMPARE(inbox.size(), size_t(2));
        // The order is kept and the gaps close, so the fourth element lands at index 1. Its number
        // id 2 is read as text.
        QCOMPARE(inbox[1].id, QStringLiteral("2"));
        // Setting the route again replaces the handler above. A success without a body reads as an
        // empty list.
        f.server.route("GET", ApprovalRepository::inboxPath,
                       [](const StandInRequest&) { return StandInReply::noContent(200); });
        QVERIFY(runToEnd(approvalsOf(f).inbox()).empty());
        // A list wrapped in an object is not unwrapped, even when the inner list is empty.
        f.server.route("GET", ApprovalRepository::minePath, [](const StandInRequest&) {
            return StandInReply::json({{"data", Json::array()}});
        });
        QVERIFY_THROWS_EXCEPTION(strictjson::ReadError, runToEnd(approvalsOf(f).mine()));
        // Unlike a stray element, an object with a proposal of the wrong type is not skipped: it
        // fails the reading of the whole list.
        f.server.route("GET", ApprovalRepository::minePath, [](const StandInRequest&) {
            return StandInReply::json(Json::parse(R"([{"id": "ar-1", "proposal": "approve"}])"));
        });
        QVERIFY_THROWS_EXCEPTION(strictjson::ReadError, runToEnd(approvalsOf(f).mine()));
    }

    // Every call hands the service's refusal or the missing answer to its caller.
    void failuresReachTheCaller_data() {
        QTest::addColumn<Call>("call");
        QTest::addColumn<StandInFault>("fault");
        QTest::addColumn<QString>("message");
        // The text in the error body is what the caller must see, not a generic message for status
        // 503.
        const StandInFault refused = StandInFault::status(
            503, standin::errorBody("APPROVALS_DOWN", "The approval service is resting."));
        const struct {
            const char* name;
            Call call;
        } calls[] = {{"file", Call::File},
                     {"inbox", Call::Inbox},
                     {"mine", Call::Mine},
                     {"decide", Call::Decide},
                     {"execute", Call::Execute}};
        // Five calls with three faults each give fifteen rows, named for example "decide refused".
        for (const auto& c : calls) {
            QTest::addRow("%s refused", c.name)
                << c.call << refused << QStringLiteral("The approval service is resting.");
            QTest::addRow("%s malformed", c.name) << c.call << StandInFault::malformedJson()
                                                  << QStringLiteral("The server request failed.");
            // persistent() keeps the endpoint failing after the first request, so a repeated
            // attempt could not succeed and hide the failure.
            QTest::addRow("%s unreachable", c.name)
                << c.call << StandInFault::drop().persistent()
                << QStringLiteral("Cannot connect to Core QEL.");
        }
    }
    void failuresReachTheCaller() {
        QFETCH(Call, call);
        QFETCH(StandInFault, fault);
        QFETCH(QString, message);
        StandInFixture f;
        QVERIFY(f.started);
        signInAs(f, reviewerAccount);
        const Endpoint endpoint = endpointOf(call);
        // Bound to the endpoint of this one call, so the sign-in before it goes through. The fault
        // answers ahead of the approval rules, which is why one account and made-up ids serve all
        // five calls.
        f.server.addFault(endpoint.method, endpoint.path, fault);
        QCOMPARE(failureMessage(run(f, call)), message);
    }

    void serviceChecksTheSession() {
        StandInFixture f;
        QVERIFY(f.started);
        QCOMPARE(failureMessage(approvalsOf(f).inbox()), QStringLiteral("Sign in to continue."));
        // Signing in with this store succeeds; the refusal comes with the next call, when the
        // service checks the store header against the company.
        signInAs(f, demoAccount, centralCompanyId,
                 QStringLiteral("c1000000-0000-4000-8000-000000000003"));
        QCOMPARE(failureMessage(approvalsOf(f).mine()),
                 QStringLiteral("The store header names no active store of this company."));
    }
};

// Runs without a GUI application. The core event loop is enough for the network traffic and the
// coroutines.
QTEST_GUILESS_MAIN(TestApprovalRepository)
#include "TestApprovalRepository.moc"
