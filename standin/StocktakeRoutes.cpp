#include "standin/StocktakeRoutes.h"

#include "standin/ApprovalRoutes.h"
#include "standin/IdempotentWrites.h"
#include "standin/RequestScope.h"
#include "standin/StandInServer.h"
#include "standin/StockLedger.h"

#include <cmath>

namespace kiv::standin {

namespace {

// The count the offline snapshot assigns to the demo account.
Json stocktakeSeed() {
    // The first line has no countedQuantity and so starts uncounted; the second starts with 34
    // counted of 35 expected. The summary of this seed therefore has lineCount 2, countedCount 1
    // and varianceCount 1.
    return Json::parse(R"json(
[
  {"id": "a5000000-0000-4000-8000-000000000001", "store_id": "c1000000-0000-4000-8000-000000000001",
   "reference": "CC-2026-001", "mode": "blind", "status": "counting",
   "warehouse_id": "e1000000-0000-4000-8000-000000000001",
   "lines": [
     {"stockLocationId": "f1000000-0000-4000-8000-000000000001", "locationCode": "A-01-01",
      "productVariantId": "a4000000-0000-4000-8000-000000000001", "variantSku": "CAB-USBC-1M",
      "productName": "USB-C Cable 1 m", "expectedQuantity": 120},
     {"stockLocationId": "f1000000-0000-4000-8000-000000000003", "locationCode": "B-02-04",
      "productVariantId": "a4000000-0000-4000-8000-000000000002", "variantSku": "MOU-WL-01",
      "productName": "Wireless Mouse", "expectedQuantity": 35, "countedQuantity": 34}
   ]}
]
)json");
}

// A missing list, or a value that is not an array, is replaced by the seed. Seeding adds a
// top-level key, which moves the other values, so pointers taken before a seeding call would
// dangle; later calls just return the list in place.
Json& stocktakes(StandInServer& server) {
    Json& workspace = stockWorkspace(server);
    if (!workspace.contains("stocktakes") || !workspace["stocktakes"].is_array())
        workspace["stocktakes"] = stocktakeSeed();
    return workspace["stocktakes"];
}

// Id and store must both match, so a stocktake of another store looks the same to the caller as
// one that does not exist. The pointer leads into the stored array: changes through it are kept,
// and adding a stocktake may invalidate it.
Json* stocktakeIn(StandInServer& server, const QString& id, const QString& storeId) {
    for (Json& entry : stocktakes(server)) {
        if (stringOr(entry, "id") == id && stringOr(entry, "store_id") == storeId)
            return &entry;
    }
    return nullptr;
}

// The line of entry at that location and variant, or none.
Json* stocktakeLineAt(Json& entry, const QString& locationId, const QString& variantId) {
    // Both ids are needed, since one location can hold several variants and one variant can lie in
    // several locations.
    for (Json& line : entry["lines"]) {
        if (stringOr(line, "stockLocationId") == locationId &&
            stringOr(line, "productVariantId") == variantId)
            return &line;
    }
    return nullptr;
}

// A count recorded on its line; the note of the observation replaces the earlier one, and
// none removes it.
void recordCount(Json& line, double count, const Json& observation) {
    // A new count replaces the earlier one and is not added to it: 34 followed by 36 leaves 36. It
    // must stay a number, or counted() would take the line for uncounted.
    line["countedQuantity"] = count;
    if (observation.contains("note"))
        line["note"] = observation["note"];
    else
        line.erase("note");
}

// Tells a line nobody has counted from one counted as 0: the first has no variance, the second is
// short by its whole expected quantity.
bool counted(const Json& line) {
    return line.contains("countedQuantity") && line["countedQuantity"].is_number();
}

// Counted minus expected, so a shortfall is negative: 34 counted of 35 gives -1. An uncounted line
// gives 0 and therefore never leads to a stock correction.
double variance(const Json& line) {
    return counted(line)
               ? line["countedQuantity"].get<double>() - line.value("expectedQuantity", 0.0)
               : 0.0;
}

// Also the answer to create and to the actions. The entry is const, so a lookup cannot add a
// missing member: the keys read here must be present in each stored stocktake.
Json summaryOf(const Json& entry) {
    int countedLines = 0;
    int varianceLines = 0;
    for (const Json& line : entry["lines"]) {
        if (counted(line)) {
            ++countedLines;
            // Decimal fractions are not exact in a double, so a difference up to 1e-9 counts as
            // none. Posting uses the same limit, which keeps varianceCount in step with the lines
            // that get booked.
            if (std::fabs(variance(line)) > 1e-9)
                ++varianceLines;
        }
    }
    Json summary = Json::object();
    summary["id"] = entry["id"];
    summary["reference"] = entry["reference"];
    summary["mode"] = entry["mode"];
    summary["status"] = entry["status"];
    summary["warehouseId"] = entry["warehouse_id"];
    summary["lineCount"] = entry["lines"].size();
    summary["countedCount"] = countedLines;
    summary["varianceCount"] = varianceLines;
    return summary;
}

Json detailOf(const Json& entry) {
    Json detail = summaryOf(entry);
    detail["lines"] = Json::array();
    for (const Json& line : entry["lines"]) {
        // Works on a copy, because the quantities are turned into text here (35 becomes "35.0")
        // while the stored line has to keep its numbers for variance().
        Json out = line;
        out["expectedQuantity"] = quantityString(line.value("expectedQuantity", 0.0));
        // An uncounted line goes out without this text, so the client can tell it from a count of
        // zero.
        if (counted(line))
            out["countedQuantity"] = quantityString(line["countedQuantity"].get<double>());
        detail["lines"].push_back(out);
    }
    return detail;
}

// A store without stocktakes gets an empty array, not an error.
StandInReply listStocktakes(StandInServer& server, const StandInRequest& request) {
    auto s = scopeOf(server, request);
    if (auto* refusal = std::get_if<StandInReply>(&s))
        return *refusal;
    const QString storeId = std::get<RequestScope>(s).storeId;
    Json out = Json::array();
    for (const Json& entry : stocktakes(server)) {
        if (stringOr(entry, "store_id") == storeId)
            out.push_back(summaryOf(entry));
    }
    return StandInReply::json(out);
}

StandInReply detail(StandInServer& server, const StandInRequest& request) {
    auto s = scopeOf(server, request);
    if (auto* refusal = std::get_if<StandInReply>(&s))
        return *refusal;
    const Json* entry = stocktakeIn(server, request.pathParam(QStringLiteral("id")),
                                    std::get<RequestScope>(s).storeId);
    if (!entry)
        return missingRecord(QStringLiteral("No such stocktake."));
    return StandInReply::json(detailOf(*entry));
}

// Takes a snapshot of the warehouse's balances as the lines to count. Nothing is stored until all
// checks have passed, so a refused request leaves no half-made stocktake.
StandInReply create(StandInServer& server, const StandInRequest& request) {
    Json& workspace = stockWorkspace(server);
    auto s = keyedWriteOf(server, request, kInventoryWritePermission, workspace);
    if (auto* refusal = std::get_if<StandInReply>(&s))
        return *refusal;
    const auto& [scope, body, key] = std::get<KeyedWrite>(s);
    const QString reference = stringOr(body, "reference").trimmed();
    const QString mode = stringOr(body, "mode");
    const QString warehouseId = stringOr(body, "warehouse_id");
    if (reference.isEmpty())
        return validationError(QStringLiteral("reference is required."));
    if (mode != u"blind" && mode != u"guided")
        return validationError(QStringLiteral("mode must be blind or guided."));

    Json lines = Json::array();
    if (!stockWarehouse(workspace, scope.storeId, warehouseId))
        return validationError(QStringLiteral("No such warehouse in this store."));
    // These indexes point into the workspace. They are last used in the loop below, before the new
    // stocktake is added to the document.
    const StockVariantIndex variants(workspace);
    const StockLocationIndex locations(workspace, scope.storeId);
    for (const Json& balance : workspace["stock_balances"]) {
        if (stringOr(balance, "store_id") != scope.storeId ||
            stringOr(balance, "warehouse_id") != warehouseId)
            continue;
        const QString locationId = stringOr(balance, "stock_location_id");
        const QString variantId = stringOr(balance, "product_variant_id");
        const Json* location = locations.find(locationId);
        const Json* variant = variants.find(variantId);
        Json line = Json::object();
        line["stockLocationId"] = utf8(locationId);
        // A balance whose bin or variant is not found still gets its line, with null for the code,
        // sku or name, so that its stock can be counted too.
        line["locationCode"] = location ? (*location)["code"] : Json();
        line["productVariantId"] = utf8(variantId);
        line["variantSku"] = variant ? (*variant)["sku"] : Json();
        line["productName"] = variant ? (*variant)["name"] : Json();
        // The expected quantity is fixed at this moment; stock movements during the count do not
        // change it.
        line["expectedQuantity"] = balance.value("quantity", 0.0);
        lines.push_back(line);
    }
    Json entry = Json::object();
    entry["id"] = utf8(freshRecordId());
    entry["store_id"] = utf8(scope.storeId);
    entry["reference"] = utf8(reference);
    entry["mode"] = utf8(mode);
    entry["status"] = "counting";
    entry["warehouse_id"] = utf8(warehouseId);
    entry["lines"] = lines;
    stocktakes(server).push_back(entry);
    const Json answer = summaryOf(entry);
    // Kept under the request's idempotency key once the stocktake exists; the validation errors
    // above return earlier and are not remembered here.
    rememberAnswer(workspace, scope.storeId, key, answer);
    return StandInReply::json(answer, 201);
}

StandInReply observe(StandInServer& server, const StandInRequest& request) {
    auto s = writeScopeOf(server, request, kInventoryWritePermission);
    if (auto* refusal = std::get_if<StandInReply>(&s))
        return *refusal;
    const auto& [scope, body] = std::get<ScopedWrite>(s);
    Json* entry = stocktakeIn(server, request.pathParam(QStringLiteral("id")), scope.storeId);
    if (!entry)
        return missingRecord(QStringLiteral("No such stocktake."));
    if (stringOr(*entry, "status") != u"counting")
        return conflict("STOCKTAKE_NOT_COUNTING",
                        QStringLiteral("This stocktake is no longer being counted."));
    const std::optional<double> count = quantityAt(body, "counted_quantity");
    // quantityAt() also reads plain numbers, so the text form is checked separately: "34" passes
    // and 34 is refused. The order matters, as the lookup in the const body needs the key to
    // exist, which a successful read has shown.
    if (!count || *count < 0 || !body["counted_quantity"].is_string())
        return validationError(
            QStringLiteral("counted_quantity must be a decimal text of 0 or more."));
    if (Json* line = stocktakeLineAt(*entry, stringOr(body, "stock_location_id"),
                                     stringOr(body, "product_variant_id"))) {
        recordCount(*line, *count, body);
        return StandInReply::json(detailOf(*entry), 201);
    }
    return validationError(QStringLiteral("That location and variant are not on this count."));
}

// Submitting needs the write permission alone; approving and posting also need an approved request
// for that operation on this stocktake. Each action accepts one status, so the steps cannot be
// skipped or taken in another order.
StandInReply act(StandInServer& server, const StandInRequest& request) {
    auto s = writeScopeOf(server, request, kInventoryWritePermission);
    if (auto* refusal = std::get_if<StandInReply>(&s))
        return *refusal;
    const auto& [scope, body] = std::get<ScopedWrite>(s);
    const QString id = request.pathParam(QStringLiteral("id"));
    Json* entry = stocktakeIn(server, id, scope.storeId);
    if (!entry)
        return missingRecord(QStringLiteral("No such stocktake."));
    const QString action = stringOr(body, "action");
    const QString status = stringOr(*entry, "status");
    if (action == u"submit") {
        // A repeated submit is answered like the first and changes nothing, so a client may retry
        // after losing the answer.
        if (status == u"submitted")
            return StandInReply::json(summaryOf(*entry));
        if (status != u"counting")
            return conflict("STOCKTAKE_NOT_COUNTING",
                            QStringLiteral("Only a count in progress can be submitted."));
        (*entry)["status"] = "submitted";
        return StandInReply::json(summaryOf(*entry));
    }
    if (action != u"approve" && action != u"post")
        return validationError(QStringLiteral("action must be submit, approve or post."));

    const QString operation = action == u"approve"
                                  ? QStringLiteral("kiv.inventory.stocktake.approve")
                                  : QStringLiteral("kiv.inventory.stocktake.post");
    auto approved = approvedRequestFor(server, request, scope, {operation}, id, body);
    if (auto* refusal = std::get_if<StandInReply>(&approved))
        return *refusal;
    Json& approval = *std::get<Json*>(approved);
    Json& workspace = stockWorkspace(server);
    const QString key = executionKey(approval);
    // Looked up before the status checks: after a successful post the status is "posted", and a
    // retry with the same approval would otherwise get a conflict instead of its first answer.
    if (const Json* earlier = earlierAnswer(workspace, scope.storeId, key))
        return StandInReply::json(*earlier);

    if (action == u"approve") {
        if (status != u"submitted")
            return conflict("STOCKTAKE_NOT_SUBMITTED",
                            QStringLiteral("Only a submitted count can be approved."));
        (*entry)["status"] = "approved";
    } else {
        if (status != u"approved")
            return conflict("STOCKTAKE_NOT_APPROVED",
                            QStringLiteral("Only an approved count can be posted."));
        // For the seeded count this gives "Count correction (CC-2026-001)".
        const QString note =
            noteWithReference(QStringLiteral("Count correction"), stringOr(*entry, "reference"));
        // All or nothing: every shortfall must still be on hand before anything is booked.
        for (const Json& line : (*entry)["lines"]) {
            // Only shortfalls take stock out, so surpluses pass unchecked. A variance of -1 needs
            // 1 on hand, less the rounding tolerance.
            if (variance(line) < 0 &&
                onHand(workspace, scope.storeId, stringOr(line, "productVariantId"),
                       stringOr(line, "stockLocationId")) < -variance(line) - 1e-9)
                return conflict("STOCK_CHANGE_REFUSED",
                                QStringLiteral("Not enough stock at the source location."));
        }
        for (const Json& line : (*entry)["lines"]) {
            // The difference is booked, not the counted figure, so movements since the snapshot
            // survive. With 35 expected, 34 counted and 30 on hand by now, posting takes out 1 and
            // leaves 29.
            const double delta = variance(line);
            if (std::fabs(delta) <= 1e-9)
                continue;
            const QString location = stringOr(line, "stockLocationId");
            // The sign picks the direction, and the quantity itself is always positive: -1 takes 1
            // out of the location, +2 puts 2 into it. Lines without a variance were skipped above,
            // since a change needs a quantity above 0.
            const StockChange change{scope.storeId,
                                     stringOr(line, "productVariantId"),
                                     delta < 0 ? std::optional(location) : std::nullopt,
                                     delta < 0 ? std::nullopt : std::optional(location),
                                     std::fabs(delta),
                                     QStringLiteral("stocktake"),
                                     note};
            if (auto refused = applyStockChange(workspace, change))
                return conflict("STOCK_CHANGE_REFUSED", *refused);
        }
        (*entry)["status"] = "posted";
    }
    // Taken after the status change, so the remembered answer shows the new status, and before
    // rememberAnswer() writes to the workspace that entry points into.
    const Json answer = summaryOf(*entry);
    markExecuted(approval);
    rememberAnswer(workspace, scope.storeId, key, answer);
    return StandInReply::json(answer);
}

} // namespace

void registerStocktakeRoutes(StandInServer& server) {
    // Seeded now: see stockWorkspace().
    stocktakes(server);
    routeTo(server, "GET", "/api/v1/kiv/inventory/stocktakes", listStocktakes);
    routeTo(server, "GET", "/api/v1/kiv/inventory/stocktakes/:id", detail);
    routeTo(server, "POST", "/api/v1/kiv/inventory/stocktakes", create);
    routeTo(server, "POST", "/api/v1/kiv/inventory/stocktakes/:id/observations", observe);
    routeTo(server, "POST", "/api/v1/kiv/inventory/stocktakes/:id/actions", act);
}

} // namespace kiv::standin

namespace kiv::standin {

// The checks run from general to specific: a command of another type or for an unknown stocktake
// is left to the caller, and only then can the content lead to a rejection. A rejected command
// leaves the line as it was.
std::optional<QString> replayStocktakeObservation(StandInServer& server, const QString& storeId,
                                                  const Json& command) {
    if (stringOr(command, "commandType") != u"cycle_count_observation")
        return std::nullopt;
    Json* entry = stocktakeIn(server, stringOr(command, "resourceId"), storeId);
    if (!entry)
        return std::nullopt;
    const auto payload = command.find("payload");
    if (payload == command.end() || !payload->is_object() ||
        stringOr(*entry, "status") != u"counting")
        return QStringLiteral("rejected");
    // Unlike the observations route, a replayed count may be a JSON number as well as a decimal
    // text.
    const std::optional<double> count = quantityAt(*payload, "countedQuantity");
    Json* line = stocktakeLineAt(*entry, stringOr(*payload, "stockLocationId"),
                                 stringOr(*payload, "productVariantId"));
    if (!count || *count < 0 || !line)
        return QStringLiteral("rejected");
    recordCount(*line, *count, *payload);
    return std::nullopt;
}

// Looks the stocktake up by the count's sessionId and works on a copy, so the seeded count itself
// stays unchanged.
Json liveAssignedCount(StandInServer& server, const QString& storeId, const Json& count) {
    Json* entry = stocktakeIn(server, stringOr(count, "sessionId"), storeId);
    if (!entry)
        return count;
    if (stringOr(*entry, "status") != u"counting")
        return Json();
    Json live = count;
    const Json* line = stocktakeLineAt(*entry, stringOr(count, "stockLocationId"),
                                       stringOr(count, "productVariantId"));
    // Without a recorded count, or without such a line, the copy keeps what it was seeded with. A
    // stored 34 is handed out as "34.0".
    if (line && counted(*line))
        live["countedQuantity"] = quantityString((*line)["countedQuantity"].get<double>());
    return live;
}

} // namespace kiv::standin
