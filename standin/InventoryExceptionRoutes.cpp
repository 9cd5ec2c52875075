/*
 * Takes customer returns into quarantine bins, settles quarantined items, and opens and carries
 * out replenishment work. The routes share lists kept in the stock workspace: a return adds a
 * quarantine item and a return record, and a disposition later moves what remains of that item to
 * an active bin or out of stock. An internal replenishment adds a transfer task, and the stock
 * moves when that task is executed. Where stock moves, the checks come first, then the stock
 * change, then the records, so a refusal leaves the records as they were.
 */
#include "standin/InventoryExceptionRoutes.h"

#include "standin/ApprovalRoutes.h"
#include "standin/IdempotentWrites.h"
#include "standin/RequestScope.h"
#include "standin/StandInServer.h"
#include "standin/StockLedger.h"

#include <algorithm>

namespace kiv::standin {

namespace {

// One damaged return already waiting in Central Store's quarantine cage (its two units are
// on hand there). Returns come from the warehouse area's shipped dispatches.
Json exceptionSeed() {
    // Both quantities start at 2: quantity stays as received, while remaining_quantity is what a
    // disposition moves and then sets to 0.
    return Json::parse(R"json(
{
  "customer_returns": [],
  "quarantine_items": [
    {"id": "b8000000-0000-4000-8000-000000000001", "store_id": "c1000000-0000-4000-8000-000000000001",
     "product_variant_id": "a4000000-0000-4000-8000-000000000002",
     "stock_location_id": "f1000000-0000-4000-8000-000000000107",
     "quantity": 2, "remaining_quantity": 2, "reason": "Scuffed casing", "status": "awaiting_inspection"}
  ],
  "replenishment_tasks": [],
  "replenishment_transfer_tasks": []
}
)json");
}

// Bins that hold stock apart from the available stock: "damaged" is the kind other tools give
// them.
bool isQuarantineBin(const Json& bin) {
    // Compared in lower case, so "Quarantine" counts as well.
    const QString kind = stringOr(bin, "kind").toLower();
    return kind == u"quarantine" || kind == u"damaged";
}

// The line of a shipped dispatch of the store; null when the dispatch is another store's, has
// not shipped, or has no such line.
const Json* shippedLine(const Json& workspace, const QString& storeId, const QString& dispatchId,
                        const QString& itemId) {
    // Without a warehouse area or its dispatches nothing can be returned, and
    // receiveCustomerReturn turns the null into a validation error.
    const auto area = workspace.find("warehouse");
    if (area == workspace.end() || !area->is_object() || !area->contains("dispatches"))
        return nullptr;
    for (const Json& dispatch : area->at("dispatches")) {
        if (stringOr(dispatch, "id") != dispatchId || stringOr(dispatch, "store_id") != storeId)
            continue;
        const auto items = dispatch.find("items");
        // Id and store have matched by now, so a dispatch that has not shipped ends the search at
        // once.
        if (stringOr(dispatch, "status") != u"dispatched" || items == dispatch.end() ||
            !items->is_array())
            return nullptr;
        for (const Json& line : *items) {
            if (line.is_object() && stringOr(line, "id") == itemId)
                return &line;
        }
    }
    return nullptr;
}

// What the store's earlier returns took back of one dispatch line.
double returnedOf(const Json& workspace, const QString& storeId, const QString& itemId) {
    // Summed from the return records and not from the quarantine items, so goods already restocked
    // or disposed of still count as returned. Returns of 2 and 1 on the same line give 3.
    double returned = 0;
    const auto returns = workspace.find("customer_returns");
    if (returns == workspace.end() || !returns->is_array())
        return 0;
    for (const Json& entry : *returns) {
        if (stringOr(entry, "store_id") != storeId)
            continue;
        for (const Json& line : entry["lines"]) {
            if (stringOr(line, "dispatch_item_id") == itemId)
                returned += line.value("quantity", 0.0);
        }
    }
    return returned;
}

// An empty list passes, which lets a return without serials through.
bool isTextList(const Json& value) {
    if (!value.is_array())
        return false;
    for (const Json& entry : value) {
        if (!entry.is_string())
            return false;
    }
    return true;
}

Json& exceptionWorkspace(StandInServer& server) {
    Json& workspace = stockWorkspace(server);
    // The quarantine list tells whether the seed has been merged. Lists that already exist under
    // the seed's other keys keep their content, and later calls add nothing.
    if (!workspace.contains("quarantine_items")) {
        const Json seed = exceptionSeed();
        for (const auto& [key, value] : seed.items()) {
            if (!workspace.contains(key))
                workspace[key] = value;
        }
    }
    return workspace;
}

// A record of another store gives null just like an unknown id, so callers answer both as missing.
// The pointer reaches into the list and must not be used after an entry has been added to or
// removed from it.
Json* inStore(Json& workspace, const char* list, const QString& id, const QString& storeId) {
    for (Json& entry : workspace[list]) {
        if (stringOr(entry, "id") == id && stringOr(entry, "store_id") == storeId)
            return &entry;
    }
    return nullptr;
}

// Works on a copy: the workspace keeps its quantities as numbers for calculation, while the reply
// carries them as decimal text and without the store id. Keys a record lacks are skipped, as a
// transfer task has only "quantity" of the three.
Json exceptionShown(const Json& entry) {
    Json copy = entry;
    copy.erase("store_id");
    for (const char* key : {"quantity", "remaining_quantity", "shortage_quantity"}) {
        if (copy.contains(key) && copy[key].is_number())
            copy[key] = quantityString(copy[key].get<double>());
    }
    return copy;
}

} // namespace

// Expects a scope that has already been checked for the write, as receiveReturn obtains it.
// Nothing is booked or recorded until every check on the body has passed; then come the stock
// change, the quarantine item, the return record and the remembered answer.
StandInReply receiveCustomerReturn(StandInServer& server, const RequestScope& scope,
                                   const Json& body) {
    Json& workspace = exceptionWorkspace(server);
    const QString key = stringOr(body, "idempotency_key");
    if (key.isEmpty() || stringOr(body, "return_number").isEmpty())
        return validationError(QStringLiteral("return_number and idempotency_key are required."));
    // Must come before the quantity check: after a return of everything still out, a repeat would
    // find 0 open and be refused instead of getting its first answer.
    if (const Json* earlier = earlierAnswer(workspace, scope.storeId, key))
        return StandInReply::json(*earlier, 201);

    const Json* quarantine =
        stockLocation(workspace, scope.storeId, stringOr(body, "quarantine_location_id"));
    // The bin must hold stock apart, or the returned goods would count as available before
    // inspection, and it must stand in the warehouse the body names.
    if (!quarantine || !isQuarantineBin(*quarantine) ||
        stringOr(*quarantine, "warehouse_id") != stringOr(body, "warehouse_id"))
        return validationError(
            QStringLiteral("quarantine_location_id must be a quarantine bin of the warehouse."));
    const auto lines = body.find("lines");
    // The size is tested before the first element is read, so an empty list is refused without
    // touching an element.
    if (lines == body.end() || !lines->is_array() || lines->size() != 1 || !(*lines)[0].is_object())
        return validationError(QStringLiteral("lines must hold exactly one line."));
    const Json& line = (*lines)[0];
    const QString itemId = stringOr(line, "dispatch_item_id");
    // The dispatch line, not the request, decides the variant and the quantity that was shipped.
    const Json* item =
        shippedLine(workspace, scope.storeId, stringOr(body, "source_dispatch_id"), itemId);
    if (!item)
        return validationError(QStringLiteral("No such line on a dispatched order."));
    const std::optional<double> quantity = quantityAt(line, "quantity");
    // With 5 shipped and earlier returns of 2 and 1, 2 are still open: a return of 2 passes and
    // one of 3 is refused. A dispatch line without a readable quantity counts as 0 shipped.
    const double open =
        quantityAt(*item, "quantity").value_or(0) - returnedOf(workspace, scope.storeId, itemId);
    // The small margin absorbs rounding of doubles: 0.3 shipped less 0.1 returned gives slightly
    // under 0.2, and without it a return of the last 0.2 would be refused.
    if (!quantity || *quantity <= 0 || *quantity > open + 1e-9)
        return validationError(
            QStringLiteral(
                "The returned quantity must be above 0 and not above what is still out (%1).")
                .arg(QString::fromStdString(quantityString(std::max(0.0, open)))));
    // Trimmed first, so a reason of blanks is refused too.
    const QString reason = stringOr(line, "reason").trimmed();
    if (reason.isEmpty())
        return validationError(QStringLiteral("A return needs a reason."));
    // A missing list becomes an empty one; a value that is present but no list of texts, null
    // included, is refused below.
    const Json serials = line.value("serial_ids", Json::array());
    if (!isTextList(serials))
        return validationError(QStringLiteral("serial_ids must be a list of texts."));

    const QString variantId = stringOr(*item, "product_variant_id");
    // No source bin and the quarantine bin as target: the goods come into stock from outside.
    const StockChange change{scope.storeId,
                             variantId,
                             std::nullopt,
                             stringOr(*quarantine, "id"),
                             *quantity,
                             QStringLiteral("return"),
                             noteWithReference(reason, stringOr(body, "return_number"))};
    // First step that changes stock. A refusal returns before a record or an answer is stored, so
    // the same key can be sent again.
    if (auto refused = applyStockChange(workspace, change))
        return conflict("STOCK_CHANGE_REFUSED", *refused);
    // The status set here is the one dispositionOf() requires, and the bin is the one the stock is
    // later taken out of.
    Json held = Json::object();
    held["id"] = utf8(freshRecordId());
    held["store_id"] = utf8(scope.storeId);
    held["product_variant_id"] = utf8(variantId);
    held["stock_location_id"] = (*quarantine)["id"];
    held["quantity"] = *quantity;
    held["remaining_quantity"] = *quantity;
    held["reason"] = utf8(reason);
    held["status"] = "awaiting_inspection";
    held["serial_ids"] = serials;
    workspace["quarantine_items"].push_back(held);

    // returnedOf() reads the line stored here, so this record is what lowers the open quantity for
    // the next return.
    Json returned = Json::object();
    returned["id"] = utf8(freshRecordId());
    returned["store_id"] = utf8(scope.storeId);
    returned["return_number"] = body["return_number"];
    returned["source_dispatch_id"] = body["source_dispatch_id"];
    returned["warehouse_id"] = body["warehouse_id"];
    returned["quarantine_location_id"] = (*quarantine)["id"];
    returned["lines"] = Json::array({Json{{"dispatch_item_id", utf8(itemId)},
                                          {"quantity", *quantity},
                                          {"reason", utf8(reason)},
                                          {"serial_ids", serials}}});
    returned["status"] = "received";
    returned["created_at"] = utf8(nowIso());
    workspace["customer_returns"].push_back(returned);

    // Carries the id of the quarantine item, which the client needs to address the disposition
    // route.
    Json answer = Json::object();
    answer["id"] = returned["id"];
    answer["return_number"] = body["return_number"];
    answer["status"] = "received";
    answer["quarantine_item_ids"] = Json::array({held["id"]});
    // Stored last, when stock and both records are in place, so a remembered answer stands for a
    // finished return.
    rememberAnswer(workspace, scope.storeId, key, answer);
    return StandInReply::json(answer, 201);
}

namespace {

// Adds the permission and scope check of the HTTP route to the shared work of
// receiveCustomerReturn().
StandInReply receiveReturn(StandInServer& server, const StandInRequest& request) {
    auto s = writeScopeOf(server, request, kInventoryWritePermission);
    if (auto* refusal = std::get_if<StandInReply>(&s))
        return *refusal;
    const auto& [scope, body] = std::get<ScopedWrite>(s);
    return receiveCustomerReturn(server, scope, body);
}

// Reading asks for a store scope but no write permission. Without a "status" value the store's
// items are listed whatever their status; with one, only exact matches are.
StandInReply listQuarantine(StandInServer& server, const StandInRequest& request) {
    auto s = scopeOf(server, request);
    if (auto* refusal = std::get_if<StandInReply>(&s))
        return *refusal;
    const QString storeId = std::get<RequestScope>(s).storeId;
    const QString status = request.queryValue(QStringLiteral("status"));
    Json out = Json::array();
    for (const Json& item : exceptionWorkspace(server)["quarantine_items"]) {
        if (stringOr(item, "store_id") == storeId &&
            (status.isEmpty() || stringOr(item, "status") == status))
            out.push_back(exceptionShown(item));
    }
    return StandInReply::json(out);
}

// A disposition of one quarantine item: the item, and the stock change of what remains of it.
struct Disposition {
    // Points into the workspace's quarantine list, so the caller can update the item in place.
    Json* item = nullptr;
    // Empty when nothing remains of the item, so that it can be closed without touching stock.
    std::optional<StockChange> change;
};

// What the proposal does to the store's item, or the refusal of the item, the proposal or the
// stock change.
std::variant<Disposition, StandInReply> dispositionOf(Json& workspace, const QString& storeId,
                                                      const QString& itemId, const Json& proposal) {
    // Works out the disposition without carrying it out: the item's fields stay as they are and
    // the stock change is only checked. That lets dispositionRefusal() use the same rules for a
    // proposal that is not to be executed yet.
    Json* item = inStore(workspace, "quarantine_items", itemId, storeId);
    if (!item)
        return missingRecord(QStringLiteral("No such quarantine item."));
    if (stringOr(*item, "status") != u"awaiting_inspection")
        return conflict("QUARANTINE_DECIDED",
                        QStringLiteral("This quarantine item has already been dealt with."));

    const QString action = stringOr(proposal, "action");
    const double remaining = item->value("remaining_quantity", 0.0);
    // Stays empty for an action other than "restock", which means the goods leave stock instead of
    // moving to another bin.
    std::optional<QString> target;
    if (action == u"restock") {
        const Json* bin =
            stockLocation(workspace, storeId, stringOr(proposal, "stock_location_id"));
        // A quarantine bin as target would leave the goods held apart while the item says
        // "restocked".
        if (!bin || isQuarantineBin(*bin) || stringOr(*bin, "status").toLower() != u"active")
            return validationError(
                QStringLiteral("A restock needs an active bin outside quarantine."));
        target = stringOr(*bin, "id");
    } else if (action.isEmpty()) {
        return validationError(QStringLiteral("action is required."));
    }
    Disposition disposition{.item = item, .change = std::nullopt};
    if (remaining > 0) {
        // Takes all that remains out of the item's bin. Restocking the seeded item gives a
        // "transfer" of 2 from its cage to the chosen bin; with another action there is no target
        // and the action's own text becomes the kind of change. A proposal without a reason falls
        // back to the reason of the return.
        disposition.change = StockChange{storeId,
                                         stringOr(*item, "product_variant_id"),
                                         stringOr(*item, "stock_location_id"),
                                         target,
                                         remaining,
                                         target ? QStringLiteral("transfer") : action,
                                         stringOr(proposal, "reason", stringOr(*item, "reason"))};
        // Checked here as well as on applying, so that a caller who only asks for the refusal
        // learns of it.
        if (auto refused = stockChangeRefusal(workspace, *disposition.change))
            return conflict("STOCK_CHANGE_REFUSED", *refused);
    }
    return disposition;
}

// Carries out an approved disposition once. The approval is resolved first, then a repeat is
// answered, and only then is the item judged and changed.
StandInReply disposeQuarantine(StandInServer& server, const StandInRequest& request) {
    auto s = writeScopeOf(server, request, kInventoryWritePermission);
    if (auto* refusal = std::get_if<StandInReply>(&s))
        return *refusal;
    const auto& [scope, body] = std::get<ScopedWrite>(s);
    const QString id = request.pathParam(QStringLiteral("id"));
    // A refusal here ends the request before the item or its stock is touched.
    auto approved = approvedRequestFor(server, request, scope,
                                       {QStringLiteral("kiv.inventory.quarantine.write_off"),
                                        QStringLiteral("kiv.inventory.quarantine.disposition")},
                                       id, body);
    if (auto* refusal = std::get_if<StandInReply>(&approved))
        return *refusal;
    Json& approval = *std::get<Json*>(approved);
    Json& workspace = exceptionWorkspace(server);
    // The key comes from the approval and not from the body, so one approval is carried out at
    // most once, however often the request is sent.
    const QString key = executionKey(approval);
    // Must come before dispositionOf(): the first run has closed the item, and a repeat would
    // otherwise get "QUARANTINE_DECIDED".
    if (const Json* earlier = earlierAnswer(workspace, scope.storeId, key))
        return StandInReply::json(*earlier);
    auto disposed = dispositionOf(workspace, scope.storeId, id, body);
    if (auto* refusal = std::get_if<StandInReply>(&disposed))
        return *refusal;
    const Disposition& disposition = std::get<Disposition>(disposed);
    if (disposition.change) {
        if (auto refused = applyStockChange(workspace, *disposition.change))
            return conflict("STOCK_CHANGE_REFUSED", *refused);
    }
    Json* item = disposition.item;
    // There is no partial disposition: the stock change took all that remained, so the remaining
    // quantity goes to 0 and the item leaves "awaiting_inspection" for good.
    const QString action = stringOr(body, "action");
    (*item)["remaining_quantity"] = 0.0;
    (*item)["status"] = action == u"restock" ? "restocked" : "disposed";
    (*item)["disposition"] = utf8(action);
    // Copied after the updates, so the reply and any repeat show the settled item.
    const Json answer = exceptionShown(*item);
    // Marked only after the stock change went through; a refused one leaves the approval unmarked.
    markExecuted(approval);
    rememberAnswer(workspace, scope.storeId, key, answer);
    return StandInReply::json(answer);
}

// Records a shortage as a task and links it to the work that is to cover it. No stock moves here;
// for an internal transfer that happens when transferTaskAction() executes the linked task.
StandInReply createReplenishment(StandInServer& server, const StandInRequest& request) {
    // Fetched first because keyedWriteOf() looks the key up in it.
    Json& workspace = exceptionWorkspace(server);
    auto s = keyedWriteOf(server, request, kInventoryWritePermission, workspace);
    if (auto* refusal = std::get_if<StandInReply>(&s))
        return *refusal;
    const auto& [scope, body, key] = std::get<KeyedWrite>(s);
    const QString variantId = stringOr(body, "product_variant_id");
    if (!stockVariant(workspace, variantId))
        return validationError(QStringLiteral("Unknown product variant."));
    const std::optional<double> shortage = quantityAt(body, "shortage_quantity");
    // Refuses a missing quantity as well as zero and negative ones.
    if (!shortage || *shortage <= 0)
        return validationError(QStringLiteral("shortage_quantity must be a decimal above 0."));
    const QString workType = stringOr(body, "work_type");

    Json task = Json::object();
    task["id"] = utf8(freshRecordId());
    task["store_id"] = utf8(scope.storeId);
    task["product_variant_id"] = utf8(variantId);
    task["shortage_quantity"] = *shortage;
    task["work_type"] = utf8(workType);
    // Kept as sent, or null when the body names no source.
    task["source"] = body.value("source", Json());
    task["status"] = "open";
    if (workType == u"internal_transfer") {
        const QString from = stringOr(body, "from_stock_location_id");
        const QString to = stringOr(body, "to_stock_location_id");
        const Json* fromBin = stockLocation(workspace, scope.storeId, from);
        const Json* toBin = stockLocation(workspace, scope.storeId, to);
        // The source bin may stand in another warehouse; only the target has to match the body.
        // Equal ids are refused, since such a transfer would move nothing.
        if (!fromBin || !toBin || from == to ||
            stringOr(*toBin, "warehouse_id") != stringOr(body, "warehouse_id"))
            return validationError(QStringLiteral(
                "An internal transfer needs two different bins and the target's warehouse."));
        Json transfer = Json::object();
        transfer["id"] = utf8(freshRecordId());
        transfer["store_id"] = utf8(scope.storeId);
        transfer["product_variant_id"] = utf8(variantId);
        transfer["from_stock_location_id"] = utf8(from);
        transfer["to_stock_location_id"] = utf8(to);
        transfer["quantity"] = *shortage;
        transfer["status"] = "open";
        workspace["replenishment_transfer_tasks"].push_back(transfer);
        // The link is the transfer task's id, the one its action route takes.
        task["linked_work_id"] = transfer["id"];
    } else if (workType == u"purchase_request") {
        // A purchase request adds no further record here; the task just gets a fresh id as its
        // linked work.
        task["linked_work_id"] = utf8(freshRecordId());
    } else {
        // Also reached by an empty work type. The task is still a local value at this point, so
        // nothing has been stored.
        return validationError(
            QStringLiteral("work_type must be purchase_request or internal_transfer."));
    }
    workspace["replenishment_tasks"].push_back(task);
    Json answer = Json::object();
    answer["id"] = task["id"];
    answer["linked_work_id"] = task["linked_work_id"];
    answer["work_type"] = task["work_type"];
    answer["status"] = task["status"];
    rememberAnswer(workspace, scope.storeId, key, answer);
    return StandInReply::json(answer, 201);
}

// Needs no idempotency key, because the task's own status shows whether the action has been done.
// An open task can become "completed" or "cancelled", and neither state is left again.
StandInReply transferTaskAction(StandInServer& server, const StandInRequest& request) {
    auto s = writeScopeOf(server, request, kInventoryWritePermission);
    if (auto* refusal = std::get_if<StandInReply>(&s))
        return *refusal;
    const auto& [scope, body] = std::get<ScopedWrite>(s);
    Json& workspace = exceptionWorkspace(server);
    Json* task = inStore(workspace, "replenishment_transfer_tasks",
                         request.pathParam(QStringLiteral("id")), scope.storeId);
    if (!task)
        return missingRecord(QStringLiteral("No such transfer task."));
    const QString action = stringOr(body, "action");
    if (action != u"execute" && action != u"cancel")
        return validationError(QStringLiteral("action must be execute or cancel."));
    // The state the action leads to, compared with the current one below. Executing a completed
    // task again returns it without a second stock move, while cancelling it gets "TASK_NOT_OPEN".
    const QString done =
        action == u"execute" ? QStringLiteral("completed") : QStringLiteral("cancelled");
    const QString status = stringOr(*task, "status");
    // A repeated action (a resend after a lost answer) finds the task already in its state.
    if (status == done)
        return StandInReply::json(exceptionShown(*task));
    if (status != u"open")
        return conflict("TASK_NOT_OPEN", QStringLiteral("This transfer task is already closed."));
    // Cancelling skips this block and moves no stock.
    if (action == u"execute") {
        const StockChange change{scope.storeId,
                                 stringOr(*task, "product_variant_id"),
                                 stringOr(*task, "from_stock_location_id"),
                                 stringOr(*task, "to_stock_location_id"),
                                 task->value("quantity", 0.0),
                                 QStringLiteral("transfer"),
                                 QStringLiteral("Replenishment transfer")};
        // Returns before the status is set, so a refused transfer stays open and can be executed
        // later or cancelled.
        if (auto refused = applyStockChange(workspace, change))
            return conflict("STOCK_CHANGE_REFUSED", *refused);
    }
    (*task)["status"] = utf8(done);
    // Optional for both actions; without one the task keeps the fields it has.
    if (body.contains("reason"))
        (*task)["reason"] = body["reason"];
    return StandInReply::json(exceptionShown(*task));
}

} // namespace

void registerInventoryExceptionRoutes(StandInServer& server) {
    // Seeded now: see stockWorkspace().
    exceptionWorkspace(server);
    routeTo(server, "POST", "/api/v1/kiv/inventory/returns", receiveReturn);
    routeTo(server, "GET", "/api/v1/kiv/inventory/quarantine", listQuarantine);
    // The ":id" part is the quarantine item's id, which disposeQuarantine() reads as a path
    // parameter.
    routeTo(server, "POST", "/api/v1/kiv/inventory/quarantine/:id/actions", disposeQuarantine);
    routeTo(server, "POST", "/api/v1/kiv/inventory/replenishment-tasks", createReplenishment);
    routeTo(server, "POST", "/api/v1/kiv/inventory/replenishment-transfer-tasks/:id/actions",
            transferTaskAction);
}

// Tells whether the proposal would be accepted as things stand, and drops the worked-out
// disposition. An empty result reserves nothing: the item or its stock can change afterwards,
// which is why disposeQuarantine() runs the same checks again.
std::optional<StandInReply> dispositionRefusal(StandInServer& server, const QString& storeId,
                                               const QString& itemId, const Json& proposal) {
    auto disposed = dispositionOf(exceptionWorkspace(server), storeId, itemId, proposal);
    if (auto* refusal = std::get_if<StandInReply>(&disposed))
        return *refusal;
    return std::nullopt;
}

} // namespace kiv::standin
