/*
 * Answers stock reads and posts stock writes for one store, working on the JSON workspace that
 * stockWorkspace() returns. A handler first settles who is asking and for which store; a refusal
 * from that step is returned as it is. The reads filter the workspace's shared lists by "store_id"
 * and build fresh rows from them. The writes turn their body into a StockChange, let
 * applyStockChange() accept or refuse it, and store the answer under a key only after it was
 * accepted. Adjustments take that key from the approval, and their check without posting,
 * adjustmentRefusal(), builds its change with the same function.
 */
#include "standin/InventoryRoutes.h"

#include "standin/ApprovalRoutes.h"
#include "standin/IdempotentWrites.h"
#include "standin/RequestScope.h"
#include "standin/StandInServer.h"
#include "standin/StockLedger.h"

#include <map>

namespace kiv::standin {

namespace {

StandInReply balances(StandInServer& server, const StandInRequest& request) {
    auto s = scopeOf(server, request);
    if (auto* refusal = std::get_if<StandInReply>(&s))
        return *refusal;
    const QString storeId = std::get<RequestScope>(s).storeId;
    const Json& workspace = stockWorkspace(server);
    // Both lookups are built once, ahead of the loop. Either may find nothing for a balance, so
    // the pointers are tested before use and the row then carries null instead of being dropped.
    const StockVariantIndex variants(workspace);
    const StockLocationIndex locations(workspace, storeId);
    Json out = Json::array();
    for (const Json& balance : workspace["stock_balances"]) {
        if (stringOr(balance, "store_id") != storeId)
            continue;
        const QString locationId = stringOr(balance, "stock_location_id");
        const Json* location = locations.find(locationId);
        Json row = Json::object();
        const Json* variant = variants.find(stringOr(balance, "product_variant_id"));
        // The balance's own product wins; the variant's is used when the balance has none, and
        // null when the variant is unknown too.
        row["product_id"] = balance.contains("product_id") ? balance["product_id"]
                            : variant                      ? (*variant)["product_id"]
                                                           : Json();
        row["product_variant_id"] = balance["product_variant_id"];
        row["stock_location_id"] = balance["stock_location_id"];
        row["warehouse_id"] = balance["warehouse_id"];
        row["location_name"] = location ? (*location)["code"] : Json();
        row["quantity"] = quantityString(balance.value("quantity", 0.0));
        out.push_back(row);
    }
    return StandInReply::json(out);
}

StandInReply movements(StandInServer& server, const StandInRequest& request) {
    auto s = scopeOf(server, request);
    if (auto* refusal = std::get_if<StandInReply>(&s))
        return *refusal;
    const QString storeId = std::get<RequestScope>(s).storeId;
    Json out = Json::array();
    const Json& list = stockWorkspace(server)["stock_movements"];
    // Walked from the back, so the movement appended last comes first. Nothing is sorted by time:
    // the order of the list is what counts.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (stringOr(*it, "store_id") != storeId)
            continue;
        // The row is a copy, so erasing the store and turning the quantity into text leave the
        // kept movement as it was.
        Json row = *it;
        row.erase("store_id");
        row["quantity"] = quantityString(it->value("quantity", 0.0));
        out.push_back(row);
    }
    return StandInReply::json(out);
}

StandInReply lowStock(StandInServer& server, const StandInRequest& request) {
    auto s = scopeOf(server, request);
    if (auto* refusal = std::get_if<StandInReply>(&s))
        return *refusal;
    const QString storeId = std::get<RequestScope>(s).storeId;
    const Json& workspace = stockWorkspace(server);
    // On hand per (variant, warehouse), in the order balances first appear.
    std::vector<std::pair<QString, QString>> order;
    // The map sorts by key, so the order of first appearance is kept apart in the vector. Bins of
    // one warehouse share a key: 3 in one bin and 5 in another add up to a single total of 8.
    std::map<std::pair<QString, QString>, double> totals;
    for (const Json& balance : workspace["stock_balances"]) {
        if (stringOr(balance, "store_id") != storeId)
            continue;
        const std::pair key{stringOr(balance, "product_variant_id"),
                            stringOr(balance, "warehouse_id")};
        // Has to be asked before the sum below, because operator[] creates the key and the pair
        // would then not get into the order.
        if (!totals.count(key))
            order.push_back(key);
        totals[key] += balance.value("quantity", 0.0);
    }
    const StockVariantIndex variants(workspace);
    Json out = Json::array();
    for (const auto& key : order) {
        const Json* variant = variants.find(key.first);
        if (!variant)
            continue;
        // A missing threshold counts as 0, so a variant without a low threshold is reported only
        // once its total is 0 or less.
        const double low = variant->value("low_threshold", 0.0);
        const double critical = variant->value("critical_threshold", 0.0);
        const double quantity = totals[key];
        // Equal to the threshold still alerts. With low 20 and critical 5, a total of 21 gives no
        // row, 20 gives "low" and 5 gives "critical". A critical threshold above the low one does
        // not widen the list, since this test comes first.
        if (quantity > low)
            continue;
        const Json* warehouse = stockWarehouse(workspace, storeId, key.second);
        const QString warehouseName = warehouse ? stringOr(*warehouse, "name") : QString();
        Json alert = Json::object();
        alert["product_id"] = (*variant)["product_id"];
        alert["product_name"] = (*variant)["name"];
        alert["product_sku"] = (*variant)["sku"];
        alert["warehouse_id"] = utf8(key.second);
        alert["warehouse_name"] = utf8(warehouseName);
        alert["quantity"] = quantityString(quantity);
        alert["low_threshold"] = quantityString(low);
        alert["critical_threshold"] = quantityString(critical);
        alert["status"] = quantity <= critical ? "critical" : "low";
        out.push_back(alert);
    }
    return StandInReply::json(out);
}

StandInReply changeRefused(const QString& reason) {
    return StandInReply::error(409, QStringLiteral("STOCK_CHANGE_REFUSED"), reason);
}

StandInReply transfer(StandInServer& server, const StandInRequest& request) {
    Json& workspace = stockWorkspace(server);
    // The bindings below refer into s, so s has to live until the end of the function. The key is
    // the one the answer is remembered under.
    auto s = keyedWriteOf(server, request, kInventoryWritePermission, workspace);
    if (auto* refusal = std::get_if<StandInReply>(&s))
        return *refusal;
    const auto& [scope, body, key] = std::get<KeyedWrite>(s);

    const QString from = stringOr(body, "from_stock_location_id");
    const QString to = stringOr(body, "to_stock_location_id");
    // The amount is a plain size and the two locations give the direction, so a negative number is
    // refused rather than read as a transfer the other way.
    const std::optional<double> quantity = quantityAt(body, "quantity");
    if (!quantity || *quantity <= 0)
        return validationError(QStringLiteral("quantity must be a decimal above 0."));
    if (from == to)
        return validationError(QStringLiteral("Source and destination must differ."));
    const StockChange change{
        scope.storeId,
        stringOr(body, "product_variant_id"),
        from,
        to,
        *quantity,
        QStringLiteral("transfer"),
        noteWithReference(stringOr(body, "notes").trimmed(), stringOr(body, "reference"))};
    // A refusal returns before rememberAnswer(), so this handler stores no answer for a transfer
    // that was not posted.
    if (auto refused = applyStockChange(workspace, change))
        return changeRefused(*refused);
    Json answer = Json::object();
    answer["id"] = utf8(freshRecordId());
    answer["status"] = "posted";
    answer["reference"] = body.value("reference", Json());
    rememberAnswer(workspace, scope.storeId, key, answer);
    return StandInReply::json(answer, 201);
}

// The stock change an adjustment proposal stands for, or the refusal of its delta.
std::variant<StockChange, StandInReply> adjustmentChange(const QString& storeId,
                                                         const Json& proposal) {
    const std::optional<double> delta = quantityAt(proposal, "quantity_delta");
    if (!delta || *delta == 0)
        return validationError(QStringLiteral("quantity_delta must be a decimal other than 0."));
    const QString location = stringOr(proposal, "stock_location_id");
    const bool out = *delta < 0;
    // The sign chooses the side, and the change carries the size without it. A delta of -12 takes
    // 12 out of the location with no destination; a delta of 5 puts 5 into it with no source.
    return StockChange{
        storeId,
        stringOr(proposal, "product_variant_id"),
        out ? std::optional(location) : std::nullopt,
        out ? std::nullopt : std::optional(location),
        out ? -*delta : *delta,
        QStringLiteral("adjustment"),
        noteWithReference(stringOr(proposal, "reason").trimmed(), stringOr(proposal, "reference"))};
}

StandInReply adjustment(StandInServer& server, const StandInRequest& request) {
    auto s = writeScopeOf(server, request, kInventoryWritePermission);
    if (auto* refusal = std::get_if<StandInReply>(&s))
        return *refusal;
    const auto& [scope, body] = std::get<ScopedWrite>(s);
    // The approval comes first because the key that guards against posting twice is made from it,
    // not from the body.
    auto approved =
        approvedRequestFor(server, request, scope,
                           {QStringLiteral("kiv.inventory.adjustment.post")}, std::nullopt, body);
    if (auto* refusal = std::get_if<StandInReply>(&approved))
        return *refusal;
    // Kept as a reference, so that markExecuted() below acts on the approval pointed to and not on
    // a copy.
    Json& approval = *std::get<Json*>(approved);
    Json& workspace = stockWorkspace(server);
    const QString key = executionKey(approval);
    // A repeat of an executed adjustment gets the stored answer here, before a change is built, so
    // the stock does not move a second time.
    if (const Json* earlier = earlierAnswer(workspace, scope.storeId, key))
        return StandInReply::json(*earlier, 201);

    auto changed = adjustmentChange(scope.storeId, body);
    if (auto* refusal = std::get_if<StandInReply>(&changed))
        return *refusal;
    if (auto refused = applyStockChange(workspace, std::get<StockChange>(changed)))
        return changeRefused(*refused);
    Json answer = Json::object();
    answer["id"] = utf8(freshRecordId());
    answer["status"] = "posted";
    answer["approval_request_id"] = approval["id"];
    // Reached only when the stock has changed. A refused change leaves the approval unmarked and
    // no answer stored.
    markExecuted(approval);
    rememberAnswer(workspace, scope.storeId, key, answer);
    return StandInReply::json(answer, 201);
}

} // namespace

void registerInventoryRoutes(StandInServer& server) {
    // Seeded now: see stockWorkspace().
    stockWorkspace(server);
    routeTo(server, "GET", "/api/v1/kiv/inventory/balances", balances);
    routeTo(server, "GET", "/api/v1/kiv/inventory/movements", movements);
    routeTo(server, "GET", "/api/v1/kiv/inventory/low-stock", lowStock);
    routeTo(server, "POST", "/api/v1/kiv/inventory/transfers", transfer);
    routeTo(server, "POST", "/api/v1/kiv/inventory/adjustments", adjustment);
}

// Builds the same StockChange as the real adjustment but asks stockChangeRefusal() on a const
// workspace, so nothing moves. The result holds for the stock of this moment; the execution checks
// again when it applies the change.
std::optional<StandInReply> adjustmentRefusal(const Json& workspace, const QString& storeId,
                                              const Json& proposal) {
    auto changed = adjustmentChange(storeId, proposal);
    if (auto* refusal = std::get_if<StandInReply>(&changed))
        return *refusal;
    if (auto refused = stockChangeRefusal(workspace, std::get<StockChange>(changed)))
        return changeRefused(*refused);
    return std::nullopt;
}

} // namespace kiv::standin
