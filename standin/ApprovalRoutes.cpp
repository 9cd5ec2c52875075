/*
 * Keeps approval requests as a JSON array in the server's workspace and moves each through its
 * states: filed as pending, decided as approved or rejected, and executed once an approved one has
 * been used. The routes file, list and decide requests. Code that carries out a protected change
 * calls approvedRequestFor() first and markExecuted() afterwards. Each entry carries a store_id,
 * which limits lookups to the caller's store and is removed before an entry goes into a reply.
 */
#include "standin/ApprovalRoutes.h"

#include "standin/StandInServer.h"

#include <QDateTime>

#include <algorithm>

namespace kiv::standin {

namespace {

// Needed both to see requests in the inbox and to decide them.
const QString kDecidePermission = QStringLiteral("approvals.decide");

// One request that the reviewer filed in Central Store, so the demo account's inbox is not
// empty.
Json approvalSeed() {
    // The entry needs store_id, requester_id and status like a filed one, because the lookups, the
    // inbox and decide() read them. It has no resource_id, which is optional.
    return Json::parse(R"json(
[
  {"id": "e9000000-0000-4000-8000-000000000001", "operation": "kiv.inventory.adjustment.post",
   "resource_type": "inventory_adjustment",
   "proposal": {"idempotency_key": "desktop-adjust-1767600000000000",
                "product_variant_id": "a4000000-0000-4000-8000-000000000001",
                "stock_location_id": "f1000000-0000-4000-8000-000000000001",
                "quantity_delta": "12.0", "reason": "Found in the returns cage",
                "reference": "MAN-1767600000000"},
   "reason": "Found in the returns cage", "status": "pending",
   "requester_id": "d1000000-0000-4000-8000-000000000004",
   "requested_at": "2026-01-05T09:00:00.000Z", "expires_at": "2026-12-31T23:59:59.000Z",
   "store_id": "c1000000-0000-4000-8000-000000000001"}
]
)json");
}

// Seeds only when the key is missing or holds something other than an array. An empty array is
// kept as it is, so emptying the list does not bring the sample back.
Json& approvalRequests(StandInServer& server) {
    Json& workspace = server.state().workspace();
    if (!workspace.contains("approval_requests") || !workspace["approval_requests"].is_array())
        workspace["approval_requests"] = approvalSeed();
    return workspace["approval_requests"];
}

// A request of another store gives null just like an unknown id, so callers answer both the same
// way. The pointer refers to an element of the stored array: changes through it are kept, but it
// must not be held across a new filing, which can move the elements.
Json* requestInStore(StandInServer& server, const QString& id, const QString& storeId) {
    for (Json& entry : approvalRequests(server)) {
        if (stringOr(entry, "id") == id && stringOr(entry, "store_id") == storeId)
            return &entry;
    }
    return nullptr;
}

// The request as the service shows it, without the stand-in's own keys.
Json withoutStore(const Json& entry) {
    // Works on a copy because the stored entry must keep its store_id; without it no lookup would
    // find the request again.
    Json copy = entry;
    copy.erase("store_id");
    return copy;
}

StandInReply refuse(int status, const char* code, const QString& message) {
    return StandInReply::error(status, QString::fromLatin1(code), message);
}

// Returns nothing when the body can be filed, else the reply for the first problem found. Text
// fields are trimmed for the check, so a reason made only of spaces is refused.
std::optional<StandInReply> filingRefusal(const Json& body) {
    for (const char* key : {"operation", "resource_type", "reason"}) {
        if (stringOr(body, key).trimmed().isEmpty())
            return validationError(QStringLiteral("%1 is required.").arg(QLatin1String(key)));
    }
    // resource_id may be left out, but if it is present it has to be a text.
    if (body.contains("resource_id") && !stringAt(body, "resource_id"))
        return validationError(QStringLiteral("resource_id must be a text."));
    const auto proposal = body.find("proposal");
    if (proposal == body.end() || !proposal->is_object())
        return validationError(QStringLiteral("proposal must be a JSON object."));
    return std::nullopt;
}

// Finds an earlier filing by store, requester, operation and key together; the same key used by
// another user or for another operation does not match. Status is not compared, so a decided or
// executed request is found too. An empty key matches nothing, so requests without a key are filed
// anew each time.
const Json* filingWithKey(StandInServer& server, const RequestScope& scope,
                          const QString& operation, const QString& key) {
    if (key.isEmpty())
        return nullptr;
    for (const Json& entry : approvalRequests(server)) {
        if (stringOr(entry, "store_id") == scope.storeId &&
            stringOr(entry, "requester_id") == scope.session->userId &&
            stringOr(entry, "operation") == operation &&
            stringOr(entry.value("proposal", Json::object()), "idempotency_key") == key)
            return &entry;
    }
    return nullptr;
}

} // namespace

// Lets code outside this file ask about an earlier filing without getting hold of the entry.
bool filedWithKey(StandInServer& server, const RequestScope& scope, const QString& operation,
                  const QString& key) {
    return filingWithKey(server, scope, operation, key) != nullptr;
}

StandInReply fileApprovalRequest(StandInServer& server, const RequestScope& scope,
                                 const Json& body) {
    // Must come before the reads below: body is const, and [] on a const JSON object requires the
    // key to exist. This check guarantees proposal, operation, resource_type and reason.
    if (auto refusal = filingRefusal(body))
        return *refusal;

    const QString operation = stringOr(body, "operation");
    const QString key = stringOr(body["proposal"], "idempotency_key");
    Json& requests = approvalRequests(server);
    // A repeated filing gets the stored request back and adds nothing. If k1 was filed before, a
    // second filing with k1 returns the first id, even if its proposal differs, and without the
    // 201 of a new one.
    if (const Json* earlier = filingWithKey(server, scope, operation, key))
        return StandInReply::json(withoutStore(*earlier));

    const QDateTime now = QDateTime::currentDateTimeUtc();
    Json entry = Json::object();
    entry["id"] = utf8(freshRecordId());
    entry["operation"] = utf8(operation);
    entry["resource_type"] = body["resource_type"];
    // Copied only when given, so an entry without it stays distinguishable from one that names a
    // resource.
    if (body.contains("resource_id"))
        entry["resource_id"] = body["resource_id"];
    entry["proposal"] = body["proposal"];
    entry["reason"] = body["reason"];
    entry["status"] = "pending";
    entry["requester_id"] = utf8(scope.session->userId);
    entry["requested_at"] = utf8(now.toString(Qt::ISODateWithMs));
    // Seven days after filing: a request filed on 1 March at 09:00 UTC gets 8 March, 09:00 UTC.
    entry["expires_at"] = utf8(now.addDays(7).toString(Qt::ISODateWithMs));
    entry["store_id"] = utf8(scope.storeId);
    // Stores a copy, so the local entry can still be used for the reply.
    requests.push_back(entry);
    return StandInReply::json(withoutStore(entry), 201);
}

namespace {

StandInReply file(StandInServer& server, const StandInRequest& request) {
    auto s = writeScopeOf(server, request, QString());
    if (auto* refusal = std::get_if<StandInReply>(&s))
        return *refusal;
    const auto& [scope, body] = std::get<ScopedWrite>(s);
    return fileApprovalRequest(server, scope, body);
}

// With inbox set, lists the pending requests of other users that the caller may decide. Otherwise
// it lists the caller's own requests in any status. Both stay within the caller's store.
StandInReply listApprovals(StandInServer& server, const StandInRequest& request, bool inbox) {
    auto scoped = scopeOf(server, request);
    if (auto* refusal = std::get_if<StandInReply>(&scoped))
        return *refusal;
    const RequestScope scope = std::get<RequestScope>(scoped);
    const bool decider = holdsStorePermission(server.state().workspace(), scope.session->userId,
                                              scope.storeId, kDecidePermission);
    Json out = Json::array();
    for (const Json& entry : approvalRequests(server)) {
        if (stringOr(entry, "store_id") != scope.storeId)
            continue;
        const bool own = stringOr(entry, "requester_id") == scope.session->userId;
        // A caller without the permission gets an empty inbox, not a refusal.
        if (inbox ? (decider && !own && stringOr(entry, "status") == u"pending") : own)
            out.push_back(withoutStore(entry));
    }
    // New requests are appended, so reversing puts the latest first: filed as A, B, C, they are
    // listed as C, B, A. The inbox keeps the filing order.
    if (!inbox)
        std::reverse(out.begin(), out.end());
    return StandInReply::json(out);
}

// Checks the body first, then that the request exists, then who is asking, and last its status.
// The entry is changed only after all of these pass, so a refusal leaves it untouched.
StandInReply decide(StandInServer& server, const StandInRequest& request) {
    auto s = writeScopeOf(server, request, QString());
    if (auto* refusal = std::get_if<StandInReply>(&s))
        return *refusal;
    const auto& [scope, body] = std::get<ScopedWrite>(s);
    const QString decision = stringOr(body, "decision");
    if (decision != u"approve" && decision != u"reject")
        return validationError(QStringLiteral("decision must be approve or reject."));
    const QString reason = stringOr(body, "reason").trimmed();
    if (reason.isEmpty())
        return validationError(QStringLiteral("A reason is required for every decision."));

    Json* entry = requestInStore(server, request.pathParam(QStringLiteral("id")), scope.storeId);
    if (!entry)
        return missingRecord(QStringLiteral("No such approval request."));
    // Tested before the permission, so holding approvals.decide does not let a requester decide
    // their own request.
    if (stringOr(*entry, "requester_id") == scope.session->userId)
        return refuse(403, "SELF_APPROVAL_DENIED",
                      QStringLiteral("You cannot decide your own approval request."));
    if (!holdsStorePermission(server.state().workspace(), scope.session->userId, scope.storeId,
                              kDecidePermission))
        return refuse(403, "APPROVAL_FORBIDDEN",
                      QStringLiteral("You may not decide approval requests in this store."));
    // Only a pending request can be decided. A second decision gets 409 and the first one stands.
    if (stringOr(*entry, "status") != u"pending")
        return refuse(409, "APPROVAL_NOT_PENDING",
                      QStringLiteral("This approval request has already been decided."));
    (*entry)["status"] = decision == u"approve" ? "approved" : "rejected";
    (*entry)["decided_by"] = utf8(scope.session->userId);
    (*entry)["decided_at"] = utf8(nowIso());
    (*entry)["decision_reason"] = utf8(reason);
    return StandInReply::json(withoutStore(*entry));
}

} // namespace

void registerApprovalRoutes(StandInServer& server) {
    // Seeded now: see stockWorkspace().
    approvalRequests(server);
    // The handlers keep this pointer, so the server has to exist for as long as they can be
    // called.
    StandInServer* srv = &server;
    server.route(QStringLiteral("POST"), QStringLiteral("/api/v1/approvals/requests"),
                 [srv](const StandInRequest& request) { return file(*srv, request); });
    server.route(
        QStringLiteral("GET"), QStringLiteral("/api/v1/approvals/inbox"),
        [srv](const StandInRequest& request) { return listApprovals(*srv, request, true); });
    server.route(
        QStringLiteral("GET"), QStringLiteral("/api/v1/approvals/requests/mine"),
        [srv](const StandInRequest& request) { return listApprovals(*srv, request, false); });
    // The :id segment is the path parameter that decide() reads.
    server.route(QStringLiteral("POST"), QStringLiteral("/api/v1/approvals/requests/:id/decisions"),
                 [srv](const StandInRequest& request) { return decide(*srv, request); });
}

// Gives the stored entry if the request named in the header covers exactly this change, else the
// refusal to send. It does not change the status: the request stays approved, and usable again,
// until markExecuted() is called on the returned entry.
std::variant<Json*, StandInReply>
approvedRequestFor(StandInServer& server, const StandInRequest& request, const RequestScope& scope,
                   const QStringList& operations, const std::optional<QString>& resourceId,
                   const Json& body) {
    const QString id = QString::fromUtf8(request.header("X-Approval-Request-Id"));
    if (id.isEmpty())
        return refuse(403, "APPROVAL_REQUIRED",
                      QStringLiteral("This change needs an approved approval request."));
    Json* entry = requestInStore(server, id, scope.storeId);
    if (!entry)
        return missingRecord(QStringLiteral("No such approval request."));
    // decide() turns the requester away and this turns everyone else away, so a change needs two
    // different users.
    if (stringOr(*entry, "requester_id") != scope.session->userId)
        return refuse(403, "APPROVAL_NOT_REQUESTER",
                      QStringLiteral("Only the requester can execute this approval request."));
    // Without a resourceId the resource is not compared. With one, a request filed without
    // resource_id counts as a mismatch.
    if (!operations.contains(stringOr(*entry, "operation")) ||
        (resourceId && stringAt(*entry, "resource_id") != resourceId))
        return refuse(409, "APPROVAL_MISMATCH",
                      QStringLiteral("The approval request is for another change."));
    const QString status = stringOr(*entry, "status");
    // Asked before the general test below, which would otherwise report a used request as not
    // approved.
    if (status == u"executed")
        return refuse(409, "APPROVAL_ALREADY_EXECUTED",
                      QStringLiteral("This approval request has already been executed."));
    if (status != u"approved")
        return refuse(409, "APPROVAL_NOT_APPROVED",
                      QStringLiteral("This approval request has not been approved."));
    // Compares the whole JSON value, and texts must be identical: a quantity_delta of "12" does
    // not match an approved "12.0", although the numbers are equal.
    if ((*entry)["proposal"] != body)
        return refuse(409, "APPROVAL_MISMATCH",
                      QStringLiteral("The change differs from the approved proposal."));
    return entry;
}

// Gives the same key each time for the same request. The proposal's own key is preferred; without
// one, a request with the id 42 yields approval-42.
QString executionKey(const Json& approvalRequest) {
    const QString key =
        stringOr(approvalRequest.value("proposal", Json::object()), "idempotency_key");
    return key.isEmpty() ? QStringLiteral("approval-") + stringOr(approvalRequest, "id") : key;
}

// From here on approvedRequestFor() refuses the request with APPROVAL_ALREADY_EXECUTED, so one
// approval covers one execution.
void markExecuted(Json& approvalRequest) {
    approvalRequest["status"] = "executed";
    approvalRequest["executed_at"] = utf8(nowIso());
}

} // namespace kiv::standin
