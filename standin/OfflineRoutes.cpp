/*
 * Serves a device that works without a connection: it hands out a snapshot of a store's work and
 * later decides, command by command, what became of the work done meanwhile. Both routes share the
 * workspace's "offline" object, which offlineArea() seeds and returns. A replay checks session,
 * store and grant, then looks for a status recorded under the command's idempotency key, and
 * otherwise asks outcomeFor(). That function tries a preset outcome, the form of the command, the
 * draft and dispatch handlers, and last the version check. Draft handlers build the body an online
 * write would send and turn the reply's status into the outcome.
 */
#include "standin/OfflineRoutes.h"

#include "standin/ApprovalRoutes.h"
#include "standin/CompanyScope.h"
#include "standin/InventoryExceptionRoutes.h"
#include "standin/InventoryRoutes.h"
#include "standin/ProcurementRoutes.h"
#include "standin/RequestScope.h"
#include "standin/SessionRoutes.h"
#include "standin/StandInReply.h"
#include "standin/StandInServer.h"
#include "standin/StockLedger.h"
#include "standin/StocktakeRoutes.h"
#include "standin/WarehouseRoutes.h"

#include <QDateTime>
#include <QStringList>

#include <optional>
#include <string>
#include <utility>

namespace kiv::standin {

namespace {

// A command of a type outside this list is rejected in outcomeFor(), unless an outcome was preset
// for its resource.
const QStringList kOfflineCommandTypes{
    QStringLiteral("pick_confirmation"),       QStringLiteral("pack_evidence"),
    QStringLiteral("cycle_count_observation"), QStringLiteral("receiving_draft"),
    QStringLiteral("adjustment_draft"),        QStringLiteral("exception_draft"),
};
// What setOfflineOutcome() accepts. "unanswered" is not sent to the client: the replay leaves such
// a command out of its answer and records nothing for it, so a later replay decides it afresh.
const QStringList kOutcomes{QStringLiteral("applied"), QStringLiteral("rejected"),
                            QStringLiteral("conflict"), QStringLiteral("captured"),
                            QStringLiteral("unanswered")};

// Central Store of the demo workspace, worked by the demo account.
Json offlineSeed() {
    // Quantities appear both as text ("4.0") and as numbers (2), and some lines lack keys such as
    // "kind" or "salesOrderRef", so code that reads these lists has to cope with both. The two
    // count lines belong to one session and carry the same version. The three objects at the end
    // start empty and fill up while the server runs.
    return Json::parse(R"json(
{
  "locations": [
    {"id": "f1000000-0000-4000-8000-000000000001", "warehouseId": "e1000000-0000-4000-8000-000000000001",
     "code": "A-01-01", "kind": "storage", "name": "Aisle A, bay 1",
     "store_id": "c1000000-0000-4000-8000-000000000001"},
    {"id": "f1000000-0000-4000-8000-000000000002", "warehouseId": "e1000000-0000-4000-8000-000000000001",
     "code": "RCV-01", "kind": "receiving", "name": "Receiving dock",
     "store_id": "c1000000-0000-4000-8000-000000000001"},
    {"id": "f1000000-0000-4000-8000-000000000003", "warehouseId": "e1000000-0000-4000-8000-000000000001",
     "code": "B-02-04", "name": "Aisle B, bay 4",
     "store_id": "c1000000-0000-4000-8000-000000000001"},
    {"id": "f1000000-0000-4000-8000-000000000009", "warehouseId": "e1000000-0000-4000-8000-000000000009",
     "code": "N-01-01", "kind": "storage", "name": "North bay 1",
     "store_id": "c1000000-0000-4000-8000-000000000003"}
  ],
  "assigned_picks": [
    {"dispatchId": "a2000000-0000-4000-8000-000000000001", "dispatchNumber": "DSP-1001",
     "salesOrderRef": "SO-5001", "customer": "Harbour Cafe", "createdAt": "2026-01-05T08:30:00.000Z",
     "id": "a3000000-0000-4000-8000-000000000001", "productVariantId": "a4000000-0000-4000-8000-000000000001",
     "productName": "USB-C Cable 1 m", "productSku": "CAB-USBC-1M", "quantity": "4.0",
     "stockLocationId": "f1000000-0000-4000-8000-000000000001", "isPicked": false, "resourceVersion": 3,
     "store_id": "c1000000-0000-4000-8000-000000000001", "assignee_id": "d1000000-0000-4000-8000-000000000001"},
    {"dispatchId": "a2000000-0000-4000-8000-000000000001", "dispatchNumber": "DSP-1001",
     "salesOrderRef": "SO-5001", "customer": "Harbour Cafe", "createdAt": "2026-01-05T08:30:00.000Z",
     "id": "a3000000-0000-4000-8000-000000000002", "productVariantId": "a4000000-0000-4000-8000-000000000002",
     "productName": "Wireless Mouse", "productSku": "MOU-WL-01", "quantity": 2,
     "stockLocationId": "f1000000-0000-4000-8000-000000000003", "isPicked": true, "resourceVersion": 5,
     "store_id": "c1000000-0000-4000-8000-000000000001", "assignee_id": "d1000000-0000-4000-8000-000000000001"},
    {"dispatchId": "a2000000-0000-4000-8000-000000000002", "dispatchNumber": "DSP-1002",
     "customer": "North Office Supplies", "createdAt": "2026-01-06T10:00:00.000Z",
     "id": "a3000000-0000-4000-8000-000000000003", "productVariantId": "a4000000-0000-4000-8000-000000000003",
     "productName": "A4 Paper, 500 sheets", "productSku": "PAP-A4-500", "quantity": "10.0",
     "stockLocationId": "f1000000-0000-4000-8000-000000000001", "isPicked": false, "resourceVersion": 1,
     "store_id": "c1000000-0000-4000-8000-000000000001", "assignee_id": "d1000000-0000-4000-8000-000000000001"},
    {"dispatchId": "a2000000-0000-4000-8000-000000000003", "dispatchNumber": "DSP-1003",
     "id": "a3000000-0000-4000-8000-000000000004", "productVariantId": "a4000000-0000-4000-8000-000000000001",
     "quantity": "1.0", "stockLocationId": "f1000000-0000-4000-8000-000000000001", "resourceVersion": 2,
     "store_id": "c1000000-0000-4000-8000-000000000001", "assignee_id": "d1000000-0000-4000-8000-000000000002"}
  ],
  "assigned_counts": [
    {"sessionId": "a5000000-0000-4000-8000-000000000001", "reference": "CC-2026-001", "mode": "blind",
     "resourceVersion": 7, "stockLocationId": "f1000000-0000-4000-8000-000000000001", "locationCode": "A-01-01",
     "productVariantId": "a4000000-0000-4000-8000-000000000001", "productSku": "CAB-USBC-1M",
     "productName": "USB-C Cable 1 m", "expectedQuantity": "120.0",
     "store_id": "c1000000-0000-4000-8000-000000000001", "assignee_id": "d1000000-0000-4000-8000-000000000001"},
    {"sessionId": "a5000000-0000-4000-8000-000000000001", "reference": "CC-2026-001", "mode": "guided",
     "resourceVersion": 7, "stockLocationId": "f1000000-0000-4000-8000-000000000003", "locationCode": "B-02-04",
     "productVariantId": "a4000000-0000-4000-8000-000000000002", "productSku": "MOU-WL-01",
     "productName": "Wireless Mouse", "expectedQuantity": 35, "countedQuantity": "34.0",
     "store_id": "c1000000-0000-4000-8000-000000000001", "assignee_id": "d1000000-0000-4000-8000-000000000001"}
  ],
  "receipt_lines": [
    {"purchaseOrderId": "a6000000-0000-4000-8000-000000000001", "orderNumber": "PO-2026-0042",
     "warehouseId": "e1000000-0000-4000-8000-000000000001", "lineId": "a7000000-0000-4000-8000-000000000001",
     "productName": "USB-C Cable 1 m", "productSku": "CAB-USBC-1M", "quantity": "50.0", "receivedQuantity": "20.0",
     "store_id": "c1000000-0000-4000-8000-000000000001"},
    {"purchaseOrderId": "a6000000-0000-4000-8000-000000000001", "orderNumber": "PO-2026-0042",
     "warehouseId": "e1000000-0000-4000-8000-000000000001", "lineId": "a7000000-0000-4000-8000-000000000002",
     "productName": "Wireless Mouse", "productSku": "MOU-WL-01", "quantity": 10, "receivedQuantity": "10",
     "store_id": "c1000000-0000-4000-8000-000000000001"}
  ],
  "outcomes": {},
  "processed": {},
  "resource_versions": {}
}
)json");
}

// Returns the live "offline" object, seeding it when it is missing or no object. Callers change
// outcomes, versions and processed commands through this reference.
Json& offlineArea(StandInServer& server) {
    Json& workspace = server.state().workspace();
    if (!workspace.contains("offline") || !workspace["offline"].is_object())
        workspace["offline"] = offlineSeed();
    Json& area = workspace["offline"];
    // The versions the replay checks against start at those the snapshot hands out.
    if (area["resource_versions"].empty()) {
        // Runs only while no version is known, so versions raised by replays are not set back to
        // the seeded ones.
        for (const char* list : {"assigned_picks", "assigned_counts"}) {
            for (const Json& line : area[list]) {
                // Picks are tracked line by line, counts by session, so both seeded count lines
                // share one version, 7. Comparing with a std::string compares the text; two bare
                // char pointers would compare addresses.
                const QString id =
                    stringOr(line, list == std::string("assigned_picks") ? "id" : "sessionId");
                const auto version = line.find("resourceVersion");
                // A line without an id or a whole-number version is left out. A resource without a
                // version here cannot end in a conflict.
                if (!id.isEmpty() && version != line.end() && version->is_number_integer())
                    area["resource_versions"][utf8(id)] = version->get<qint64>();
            }
        }
    }
    return area;
}

// The elements of one seeded list for this store (and user, when they are assigned), without
// the keys that only the stand-in reads.
Json visibleLines(const Json& lines, const QString& storeId, const QString* userId) {
    Json out = Json::array();
    for (const Json& line : lines) {
        if (stringOr(line, "store_id") != storeId)
            continue;
        // A null userId switches this filter off: locations and receipt lines are shown to whoever
        // works in the store, picks and counts only to their assignee.
        if (userId && stringOr(line, "assignee_id") != *userId)
            continue;
        Json copy = line;
        copy.erase("store_id");
        copy.erase("assignee_id");
        out.push_back(std::move(copy));
    }
    return out;
}

// The session of the request with its store, or the refusal.
std::optional<StandInReply> refusalFor(StandInServer& server, const StandInRequest& request,
                                       RequestScope* scope) {
    // The session is settled before the headers are read, so a caller without one gets that
    // refusal and not the 400 about the store. The scope is complete only when nothing is
    // returned.
    if (auto refused = sessionRefusal(server, request, &scope->session))
        return refused;
    scope->companyId = QString::fromUtf8(request.header("X-Company-Id"));
    scope->storeId = QString::fromUtf8(request.header("X-Store-Id"));
    if (scope->companyId.isEmpty() || scope->storeId.isEmpty())
        return StandInReply::error(400, QStringLiteral("STORE_SCOPE_REQUIRED"),
                                   QStringLiteral("Choose a store first."));
    return std::nullopt;
}

// The issued authorization named by grant, or the refusal.
std::optional<StandInReply> grantRefusal(const Json& workspace, const QString& grant,
                                         const QString& deviceId, const RequestScope& scope) {
    const auto issued = workspace.find("offline_authorizations");
    const Json* found = nullptr;
    if (issued != workspace.end() && issued->is_array()) {
        // The loop does not stop at a match, so of two entries with the same authorization the
        // later one counts.
        for (const Json& entry : *issued) {
            if (stringOr(entry, "offline_authorization") == grant)
                found = &entry;
        }
    }
    // The checks run from the grant's owner to its store, its device and its expiry, and the first
    // that fails names the error. An empty grant is refused outright, since an entry lacking the
    // field could otherwise match it.
    if (grant.isEmpty() || !found || stringOr(*found, "user_id") != scope.session->userId ||
        stringOr(*found, "tenant_id") != scope.session->tenantId)
        return forbidden("OFFLINE_AUTHORIZATION_INVALID",
                         QStringLiteral("The offline authorization is not valid."));
    if (stringOr(*found, "store_id") != scope.storeId ||
        stringOr(*found, "company_id") != scope.companyId)
        return forbidden("STORE_MISMATCH",
                         QStringLiteral("The offline authorization is for another store."));
    // Three values have to agree: the device in the grant, the one named in the body and the one
    // of the current session.
    if (stringOr(*found, "device_id") != deviceId || deviceId != scope.session->deviceId)
        return forbidden("DEVICE_MISMATCH",
                         QStringLiteral("The offline authorization is for another device."));
    // Expiry is in seconds since the epoch and the limit itself is too late: with a value of 1000
    // the grant holds at 999 and is refused at 1000. A missing value, or one that is no number, is
    // refused as expired.
    const auto expiresAt = found->find("expires_at");
    if (expiresAt == found->end() || !expiresAt->is_number() ||
        expiresAt->get<double>() <= double(QDateTime::currentSecsSinceEpoch()))
        return forbidden("OFFLINE_AUTHORIZATION_EXPIRED",
                         QStringLiteral("The offline authorization has expired."));
    return std::nullopt;
}

// "applied" for a success status, else "rejected".
QString outcomeOf(const StandInReply& reply) {
    // Whole-number division leaves the class of the status: 201 gives 2 and is applied, 409 gives
    // 4 and is rejected.
    return reply.status / 100 == 2 ? QStringLiteral("applied") : QStringLiteral("rejected");
}

// The key of what a command files or posts, the same on every replay of it: the key its online
// write was sent with when the client kept it (that write may have been carried out), else one
// made from the command's id.
std::string derivedKey(const char* operation, const Json& command) {
    const auto payload = command.find("payload");
    if (payload != command.end() && payload->is_object()) {
        const QString online = stringOr(*payload, "onlineIdempotencyKey");
        if (!online.isEmpty())
            return utf8(online);
    }
    // Command "c1" filed as an adjustment gets "offline-adjust-c1". Nothing in it depends on time
    // or chance, which is what makes a replay recognisable. A key kept by the client is used as it
    // is, without this prefix.
    return "offline-" + std::string(operation) + "-" + textOf(command, "commandId");
}

// A receiving draft is posted as the goods receipt it stands for, with the same checks: an
// order line that cannot take that much any more, or a bin of another warehouse, rejects it;
// one whose receipt was already posted answers that receipt.
QString receivingDraftOutcome(StandInServer& server, const RequestScope& scope,
                              const Json& command) {
    const auto payload = command.find("payload");
    if (payload == command.end() || !payload->is_object())
        return QStringLiteral("rejected");
    // A copy, because the lines are completed below while the command itself is recorded later as
    // it came.
    Json body = *payload;
    if (body.contains("lines") && body["lines"].is_array()) {
        for (Json& line : body["lines"]) {
            // The payload goes on as the receipt's body with this one change: a line that does not
            // mention a rejection reason gets an explicit null, and one that does keeps its own.
            if (line.is_object() && !line.contains("rejectionReason"))
                line["rejectionReason"] = nullptr;
        }
    }
    const Json& workspace = server.state().workspace();
    // The name is copied out: value() hands back a copy of the list, gone after the loop.
    QString userName;
    for (const Json& candidate : workspace.value("users", Json::array())) {
        if (stringOr(candidate, "id") == scope.session->userId)
            userName = stringOr(candidate, "display_name");
    }
    const CompanyScope company{.userId = scope.session->userId,
                               .userName = userName,
                               .tenantId = scope.session->tenantId,
                               .companyId = scope.companyId,
                               .storeId = scope.storeId};
    // The key travels beside the body, so the same draft replayed later reaches postGoodsReceipt()
    // with the same key.
    return outcomeOf(postGoodsReceipt(server, company, body,
                                      QString::fromStdString(derivedKey("receipt", command))));
}

// An adjustment draft is filed as the approval request an online adjustment files; executing
// that request later posts it, so nothing is posted now. A draft the execution would refuse
// is rejected.
QString adjustmentDraftOutcome(StandInServer& server, const RequestScope& scope,
                               const Json& payload, const Json& command) {
    Json proposal = Json::object();
    proposal["idempotency_key"] = derivedKey("adjust", command);
    // Maps the client's names to those of the proposal. Each of the five has to be readable as
    // text, the reference included, or the draft is rejected. The delta stays text here;
    // adjustmentChange() turns it into a number.
    for (const auto& [from, to] :
         {std::pair{"productVariantId", "product_variant_id"},
          std::pair{"stockLocationId", "stock_location_id"},
          std::pair{"quantityDelta", "quantity_delta"}, std::pair{"reason", "reason"},
          std::pair{"reference", "reference"}}) {
        const std::optional<QString> value = stringAt(payload, from);
        if (!value)
            return QStringLiteral("rejected");
        proposal[to] = utf8(*value);
    }
    // Filed already (its online filing got no answer): the same request, whatever the stock says.
    const bool filed = filedWithKey(server, scope, QStringLiteral("kiv.inventory.adjustment.post"),
                                    stringOr(proposal, "idempotency_key"));
    // The stock is consulted only for a draft not filed yet. If -12 was filed while 12 were on
    // hand and 5 are left now, the replay still goes on to fileApprovalRequest() with the same key
    // instead of being rejected.
    if (!filed && adjustmentRefusal(stockWorkspace(server), scope.storeId, proposal))
        return QStringLiteral("rejected");
    // The reason is given twice, inside the proposal and beside it, both from the same value.
    const Json filing{{"operation", "kiv.inventory.adjustment.post"},
                      {"resource_type", "inventory_adjustment"},
                      {"proposal", proposal},
                      {"reason", proposal["reason"]}};
    return outcomeOf(fileApprovalRequest(server, scope, filing));
}

// A customer return is received as the returns route receives it.
QString customerReturnOutcome(StandInServer& server, const RequestScope& scope, const Json& payload,
                              const Json& command) {
    // receiveCustomerReturn() leaves the permission to its caller, so it has to be checked here
    // before anything is received.
    if (!holdsStorePermission(server.state().workspace(), scope.session->userId, scope.storeId,
                              kInventoryWritePermission))
        return QStringLiteral("rejected");
    Json line = Json::object();
    // Missing fields are passed on as null, which leaves the verdict to the checks of
    // receiveCustomerReturn(). Serial ids are the exception and become an empty list.
    line["dispatch_item_id"] = payload.value("dispatchItemId", Json());
    line["quantity"] = payload.value("quantity", Json());
    line["reason"] = payload.value("reason", Json());
    line["serial_ids"] = payload.value("serialIds", Json::array());
    Json body = Json::object();
    // Made from the command's id, so a replay of the same command carries the same return number:
    // "c1" gives "RET-c1".
    body["return_number"] = "RET-" + textOf(command, "commandId");
    body["idempotency_key"] = derivedKey("return", command);
    // For a return, the command's resource is the dispatch the goods came from. The order line is
    // named in the payload.
    body["source_dispatch_id"] = command.value("resourceId", Json());
    body["warehouse_id"] = payload.value("warehouseId", Json());
    body["quarantine_location_id"] = payload.value("quarantineLocationId", Json());
    body["lines"] = Json::array({line});
    return outcomeOf(receiveCustomerReturn(server, scope, body));
}

// A quarantine disposition is filed as the approval request the online disposition files; one
// its execution would refuse is rejected.
QString dispositionDraftOutcome(StandInServer& server, const RequestScope& scope,
                                const Json& payload, const Json& command) {
    const QString itemId = stringOr(command, "resourceId");
    const std::optional<QString> action = stringAt(payload, "action");
    if (!action)
        return QStringLiteral("rejected");
    Json proposal = Json::object();
    proposal["action"] = utf8(*action);
    proposal["idempotency_key"] = derivedKey("disposition", command);
    for (const auto& [from, to] :
         {std::pair{"stockLocationId", "stock_location_id"}, std::pair{"reason", "reason"}}) {
        // Unlike the fields of an adjustment, these two may be absent and are then left out of the
        // proposal. One that is present but not readable as text rejects the draft.
        if (!payload.contains(from))
            continue;
        const std::optional<QString> value = stringAt(payload, from);
        if (!value)
            return QStringLiteral("rejected");
        proposal[to] = utf8(*value);
    }
    // Writing off has an operation of its own; other actions share the disposition operation. The
    // lookup below has to use the same operation and key as the filing, or an earlier filing would
    // not be found.
    const QString operation = *action == u"write_off"
                                  ? QStringLiteral("kiv.inventory.quarantine.write_off")
                                  : QStringLiteral("kiv.inventory.quarantine.disposition");
    const bool filed =
        filedWithKey(server, scope, operation, stringOr(proposal, "idempotency_key"));
    // As with adjustments, a request filed earlier skips this check, because the item may have
    // been dealt with since.
    if (!filed && dispositionRefusal(server, scope.storeId, itemId, proposal))
        return QStringLiteral("rejected");
    QString words = *action;
    // Used only when the payload gives no reason: "write_off" then reads "Requested quarantine
    // write off".
    words.replace(QLatin1Char('_'), QLatin1Char(' '));
    const Json filing{{"operation", utf8(operation)},
                      {"resource_type", "quarantine_item"},
                      {"resource_id", utf8(itemId)},
                      {"proposal", proposal},
                      {"reason", proposal.value("reason", "Requested quarantine " + utf8(words))}};
    return outcomeOf(fileApprovalRequest(server, scope, filing));
}

// The outcome of an adjustment or exception draft; none for a command of another kind.
std::optional<QString> draftOutcome(StandInServer& server, const RequestScope& scope,
                                    const Json& command) {
    const QString type = stringOr(command, "commandType");
    const QString resourceType = stringOr(command, "resourceType");
    const bool adjustment = type == u"adjustment_draft";
    // An exception draft about another kind of resource is not claimed here. It returns none, and
    // outcomeFor() goes on with its later steps.
    const bool exception =
        type == u"exception_draft" &&
        (resourceType == u"customer_return" || resourceType == u"quarantine_disposition");
    if (!adjustment && !exception)
        return std::nullopt;
    // Tested after the kind, so a missing payload rejects only the drafts that are handled here.
    const auto payload = command.find("payload");
    if (payload == command.end() || !payload->is_object())
        return QStringLiteral("rejected");
    if (adjustment)
        return adjustmentDraftOutcome(server, scope, *payload, command);
    if (resourceType == u"customer_return")
        return customerReturnOutcome(server, scope, *payload, command);
    return dispositionDraftOutcome(server, scope, *payload, command);
}

// What the replay decides for one command it has not seen before.
QString outcomeFor(StandInServer& server, const RequestScope& scope, Json& area,
                   const Json& command) {
    const QString& storeId = scope.storeId;
    const QString resourceId = stringOr(command, "resourceId");
    if (!resourceId.isEmpty()) {
        // A preset outcome comes before the other checks, so it applies even to a command whose
        // form would be rejected.
        const QString rule = stringOr(area["outcomes"], utf8(resourceId).c_str());
        if (!rule.isEmpty())
            return rule;
    }
    const QString commandId = stringOr(command, "commandId");
    // The key has to be built from the command's own id: command "c1" must carry "offline:c1".
    if (!kOfflineCommandTypes.contains(stringOr(command, "commandType")) ||
        stringOr(command, "idempotencyKey") != QStringLiteral("offline:") + commandId ||
        stringOr(command, "resourceType").isEmpty())
        return QStringLiteral("rejected");
    // Has to be a whole number in the JSON; the text "3" is rejected.
    const auto lastKnown = command.find("lastKnownVersion");
    if (lastKnown == command.end() || !lastKnown->is_number_integer())
        return QStringLiteral("rejected");
    if (resourceId.isEmpty())
        return QStringLiteral("applied");
    // Receipts, drafts and the dispatch commands that get an outcome below are settled ahead of
    // the version check. They neither end in a conflict here nor raise the version.
    if (stringOr(command, "commandType") == QLatin1String("receiving_draft"))
        return receivingDraftOutcome(server, scope, command);
    if (std::optional<QString> drafted = draftOutcome(server, scope, command))
        return *drafted;
    if (std::optional<QString> dispatchOutcome = replayDispatchCommand(server, storeId, command))
        return *dispatchOutcome;
    Json& versions = area["resource_versions"];
    const auto current = versions.find(utf8(resourceId));
    // Only an older version conflicts. With a count session at 7, a command that last knew 6 is a
    // conflict, while one that knew 7 goes on. A resource without a recorded version passes.
    if (current != versions.end() && lastKnown->get<qint64>() < current->get<qint64>())
        return QStringLiteral("conflict");
    // Asked after the version check, so an outdated observation does not reach it. When it returns
    // an outcome, the version stays as it was.
    if (std::optional<QString> refused = replayStocktakeObservation(server, storeId, command))
        return *refused;
    // Counts on from what the client knew: 7 becomes 8, and a second command still based on 7 is
    // then a conflict.
    versions[utf8(resourceId)] = lastKnown->get<qint64>() + 1;
    return QStringLiteral("applied");
}

} // namespace

void registerOfflineRoutes(StandInServer& server) {
    StandInServer* srv = &server;
    // Seeds the area at registration. processedOfflineCommands() takes a const server and cannot
    // do so itself.
    offlineArea(server);

    server.route(
        QStringLiteral("GET"), QStringLiteral("/api/v1/kiv/offline/snapshot"),
        [srv](const StandInRequest& request) {
            RequestScope scope;
            if (auto refusal = refusalFor(*srv, request, &scope))
                return *refusal;
            // Through a const reference operator[] cannot add a missing key, so the names read
            // below have to exist in the area.
            const Json& area = offlineArea(*srv);
            const QString& userId = scope.session->userId;
            Json snapshot = Json::object();
            snapshot["synchronizedAt"] = QDateTime::currentDateTimeUtc()
                                             .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"))
                                             .toStdString();
            snapshot["locations"] = visibleLines(area["locations"], scope.storeId, nullptr);
            Json picks = Json::array();
            for (const Json& pick : visibleLines(area["assigned_picks"], scope.storeId, &userId)) {
                // The seeded pick is only the starting point. The line shown is the one returned
                // here, and null takes it off the list.
                Json live = liveAssignedPick(*srv, scope.storeId, pick);
                if (!live.is_null())
                    picks.push_back(std::move(live));
            }
            snapshot["assignedPicks"] = std::move(picks);
            Json counts = Json::array();
            for (const Json& count :
                 visibleLines(area["assigned_counts"], scope.storeId, &userId)) {
                Json live = liveAssignedCount(*srv, scope.storeId, count);
                if (live.is_null())
                    continue;
                // The version the replay now checks against.
                const auto version =
                    area["resource_versions"].find(utf8(stringOr(count, "sessionId")));
                // After a replay has raised a session from 7 to 8, the seeded line still says 7.
                // Handing that out would make the device's next observation a conflict.
                if (version != area["resource_versions"].end())
                    live["resourceVersion"] = *version;
                counts.push_back(std::move(live));
            }
            snapshot["assignedCounts"] = std::move(counts);
            snapshot["outstandingReceiptLines"] =
                visibleLines(area["receipt_lines"], scope.storeId, nullptr);
            return StandInReply::json(snapshot);
        });

    server.route(
        QStringLiteral("POST"), QStringLiteral("/api/v1/kiv/offline/replay"),
        [srv](const StandInRequest& request) {
            RequestScope scope;
            if (auto refusal = refusalFor(*srv, request, &scope))
                return *refusal;
            const std::optional<Json> body = request.json();
            if (!body || !body->is_object())
                return validationError(QStringLiteral("The body must be a JSON object."));
            const auto grant = stringAt(*body, "offlineAuthorization");
            const auto deviceId = stringAt(*body, "deviceId");
            const auto commands = body->find("commands");
            if (!grant || !deviceId || commands == body->end() || !commands->is_array())
                return validationError(
                    QStringLiteral("offlineAuthorization, deviceId and commands are required."));
            // Checked once for the whole batch and before the first command, so a refused grant
            // leaves nothing half done.
            if (auto refusal = grantRefusal(srv->state().workspace(), *grant, *deviceId, scope))
                return *refusal;

            Json& area = offlineArea(*srv);
            Json answer = Json::array();
            for (const Json& command : *commands) {
                const auto commandId = stringAt(command, "commandId");
                if (!commandId)
                    continue; // nothing to answer it by
                const QString idempotencyKey = stringOr(command, "idempotencyKey");
                Json& processed = area["processed"];
                // A key seen before is answered with its recorded status and nothing is carried
                // out again. Rejections and conflicts are recorded too, so sending the same
                // command again does not change them.
                if (!idempotencyKey.isEmpty() && processed.contains(utf8(idempotencyKey))) {
                    answer.push_back({{"commandId", utf8(*commandId)},
                                      {"status", processed[utf8(idempotencyKey)]["status"]}});
                    continue;
                }
                // Commands are decided in the order they were sent, and each one meets the
                // versions and stock left by those before it.
                const QString outcome = outcomeFor(*srv, scope, area, command);
                if (outcome == QLatin1String("unanswered"))
                    continue;
                // Recorded under the key with the whole command, which is what
                // processedOfflineCommands() hands out. A command without a key is answered but
                // not remembered.
                if (!idempotencyKey.isEmpty())
                    processed[utf8(idempotencyKey)] = {{"command", command},
                                                       {"status", utf8(outcome)}};
                answer.push_back({{"commandId", utf8(*commandId)}, {"status", utf8(outcome)}});
            }
            return StandInReply::json(answer);
        });
}

void setOfflineOutcome(StandInServer& server, const QString& resourceId, const QString& outcome) {
    // An empty outcome removes the preset one, and a word outside kOutcomes is ignored, leaving an
    // earlier preset in place. Commands already recorded keep their status, because the replay
    // looks there first.
    Json& outcomes = offlineArea(server)["outcomes"];
    if (outcome.isEmpty())
        outcomes.erase(utf8(resourceId));
    else if (kOutcomes.contains(outcome))
        outcomes[utf8(resourceId)] = utf8(outcome);
}

// Returns the recorded entries, each with its "command" and "status", and an empty list when there
// is no area or no record yet. They come in the order the object keeps its keys, which need not be
// the order of arrival.
Json processedOfflineCommands(const StandInServer& server) {
    Json out = Json::array();
    const Json& workspace = server.state().workspace();
    const auto area = workspace.find("offline");
    if (area == workspace.end())
        return out;
    const auto processed = area->find("processed");
    if (processed == area->end())
        return out;
    for (const auto& [idempotencyKey, entry] : processed->items())
        out.push_back(entry);
    return out;
}

} // namespace kiv::standin
