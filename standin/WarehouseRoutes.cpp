/*
 * Serves the warehouse endpoints: warehouses, their bins, and dispatches that go from picking to
 * packed to dispatched, or are cancelled. The records live in the "warehouse" entry of the
 * server's workspace document, which area() seeds when needed, while stock balances sit beside it
 * in the same workspace. A request first passes warehouseRefusal, which settles tenant and store,
 * and handlers then look records up by id together with their owner. Handlers edit records in
 * place through pointers into the document, so they check first and write last.
 * replayDispatchCommand applies queued pick and pack commands to the same dispatches and shares
 * idempotency keys with the online routes.
 */
#include "standin/WarehouseRoutes.h"

#include "standin/IdempotentWrites.h"
#include "standin/RequestScope.h"
#include "standin/SessionRoutes.h"
#include "standin/StandInReply.h"
#include "standin/StandInServer.h"
#include "standin/StockLedger.h"
#include "standin/WarehouseSeed.h"

#include <QUuid>

#include <map>
#include <optional>
#include <string>
#include <utility>

namespace kiv::standin {

namespace {

// Gives a reference into the live document, so writes through it are the stored state. An entry
// that is absent or not an object is replaced whole by the seed, which means a workspace that was
// swapped or emptied is seeded again on the next call.
Json& area(StandInServer& server) {
    Json& workspace = server.state().workspace();
    if (!workspace.contains("warehouse") || !workspace["warehouse"].is_object())
        workspace["warehouse"] = warehouseSeed();
    return workspace["warehouse"];
}

// For actions the record's status does not allow. A stale version and a taken code answer 409 as
// well, so a client has to tell them apart by the error code and not by the HTTP status.
StandInReply invalidState(const QString& message) {
    return StandInReply::error(409, QStringLiteral("INVALID_STATE"), message);
}

// Who asks: the session's tenant, and for store-scoped endpoints the store.
struct WarehouseScope {
    // Filled as soon as the session is accepted, even if the store check refuses the request
    // afterwards.
    QString tenantId;
    // Stays empty for endpoints that are not bound to a store.
    QString storeId;
};

// Gives the refusal to send, or none when the request may go on with scope filled. The checks run
// from general to specific: session, then presence of the store headers (400), then whether the
// store belongs to the tenant (403).
std::optional<StandInReply> warehouseRefusal(StandInServer& server, const StandInRequest& request,
                                             bool needsStore, WarehouseScope* scope) {
    const StandInSessions::Session* session = nullptr;
    // Session is only set for use once this check has passed, so nothing may read it earlier.
    if (auto refused = sessionRefusal(server, request, &session))
        return refused;
    scope->tenantId = session->tenantId;
    if (!needsStore)
        return std::nullopt;
    const QString companyId = QString::fromUtf8(request.header("X-Company-Id"));
    scope->storeId = QString::fromUtf8(request.header("X-Store-Id"));
    if (companyId.isEmpty() || scope->storeId.isEmpty())
        return StandInReply::error(400, QStringLiteral("STORE_SCOPE_REQUIRED"),
                                   QStringLiteral("Choose a store first."));
    const Json& workspace = server.state().workspace();
    bool companyOfTenant = false;
    // The chain is checked link by link: the company must belong to the session's tenant, and the
    // store below must belong to that same company. A valid store id sent with another company's
    // id is therefore refused.
    for (const Json& company : workspace["companies"])
        companyOfTenant = companyOfTenant || (stringOr(company, "id") == companyId &&
                                              stringOr(company, "tenant_id") == session->tenantId);
    bool storeOfCompany = false;
    for (const Json& store : workspace["stores"])
        storeOfCompany = storeOfCompany || (stringOr(store, "id") == scope->storeId &&
                                            stringOr(store, "company_id") == companyId);
    // Unknown and foreign ids get the same answer, so a reply does not reveal whether a store
    // exists in another tenant.
    if (!companyOfTenant || !storeOfCompany)
        return StandInReply::error(403, QStringLiteral("STORE_FORBIDDEN"),
                                   QStringLiteral("This store is not part of your workspace."));
    return std::nullopt;
}

// The record of the list with that id and the given owner key (store or warehouse), or null.
Json* findIn(Json& list, const QString& id, const char* ownerKey, const QString& owner) {
    // The id alone is not enough: a record of another owner counts as not found, and this keeps
    // stores apart in the routes below. The pointer leads into the list itself and must not be
    // used after the list has grown or shrunk.
    for (Json& entry : list) {
        if (stringOr(entry, "id") == id && stringOr(entry, ownerKey) == owner)
            return &entry;
    }
    return nullptr;
}

// A record as the service answers it: without the keys only the stand-in reads.
Json withoutOwner(Json record, const char* ownerKey) {
    // The record was passed by value, so the owner key disappears from the reply only and stays in
    // the stored record.
    record.erase(ownerKey);
    return record;
}

// Malformed JSON and valid JSON that is no object, such as an array, both give none, so callers
// need only one check before reading members.
std::optional<Json> bodyObject(const StandInRequest& request) {
    std::optional<Json> body = request.json();
    if (!body || !body->is_object())
        return std::nullopt;
    return body;
}

// The fields of body that the record keeps, taken over onto record.
void takeOver(Json& record, const Json& body, std::initializer_list<const char*> fields) {
    // A field missing from body leaves the record's value alone, which is what makes PATCH
    // partial. A field present as null is taken over as null. Members outside the list are
    // silently ignored, so a client cannot overwrite "id" or the owner key this way.
    for (const char* field : fields) {
        const auto it = body.find(field);
        if (it != body.end())
            record[field] = *it;
    }
}

// What clients may set on a warehouse, on creation as well as on change. "id" and "store_id" must
// stay off this list, because the server sets them and lookups depend on them.
const std::initializer_list<const char*> kWarehouseFields{"name",
                                                          "code",
                                                          "address",
                                                          "warehouse_type",
                                                          "status",
                                                          "contact_name",
                                                          "email",
                                                          "phone",
                                                          "manager_name",
                                                          "timezone",
                                                          "operating_hours",
                                                          "receiving_dock_count",
                                                          "dispatch_dock_count",
                                                          "capacity_units",
                                                          "notes",
                                                          "latitude",
                                                          "longitude",
                                                          "place_id",
                                                          "transfer_enabled"};

// What clients may set on a bin. "warehouse_id" is left out because moving a bin needs checks of
// its own in the PATCH route, and "item_count" because it is not the client's to write.
const std::initializer_list<const char*> kBinFields{"code",
                                                    "name",
                                                    "kind",
                                                    "status",
                                                    "zone",
                                                    "aisle",
                                                    "rack",
                                                    "shelf",
                                                    "max_capacity",
                                                    "max_weight",
                                                    "max_volume",
                                                    "temperature_zone",
                                                    "hazardous_material",
                                                    "rotation_policy",
                                                    "pick_sequence",
                                                    "reorder_point",
                                                    "cycle_count_class",
                                                    "qr_code",
                                                    "notes",
                                                    "map_x",
                                                    "map_y"};

// Bin codes are unique within one warehouse and are compared exactly, so "a-01" and "A-01" can
// stand side by side. exceptId lets a bin keep its own code on change; creation passes an empty
// id, as there is no record to leave out yet.
bool binCodeTaken(const Json& bins, const QString& warehouseId, const QString& code,
                  const QString& exceptId) {
    for (const Json& bin : bins) {
        if (stringOr(bin, "warehouse_id") == warehouseId && stringOr(bin, "code") == code &&
            stringOr(bin, "id") != exceptId)
            return true;
    }
    return false;
}

// Warehouse codes are unique within a store.
bool warehouseCodeTaken(const Json& warehouses, const QString& storeId, const QString& code,
                        const QString& exceptId) {
    // A blank code never conflicts, so several warehouses of a store can go without one.
    if (code.trimmed().isEmpty())
        return false;
    for (const Json& warehouse : warehouses) {
        // Unlike bin codes these ignore case, and blanks around the new code are dropped for the
        // comparison: "wh-1 " collides with a stored "WH-1".
        if (stringOr(warehouse, "store_id") == storeId &&
            stringOr(warehouse, "code").compare(code.trimmed(), Qt::CaseInsensitive) == 0 &&
            stringOr(warehouse, "id") != exceptId)
            return true;
    }
    return false;
}

StandInReply warehouseCodeConflict() {
    return StandInReply::error(
        409, QStringLiteral("WAREHOUSE_CODE_CONFLICT"),
        QStringLiteral("Another warehouse of this store already uses this code."));
}

StandInReply codeConflict() {
    return StandInReply::error(
        409, QStringLiteral("LOCATION_CODE_CONFLICT"),
        QStringLiteral("Another location of this warehouse already uses this code."));
}

StandInReply locationNotEmpty(const QString& message) {
    return StandInReply::error(409, QStringLiteral("LOCATION_NOT_EMPTY"), message);
}

// Whether any product has stock on hand in the bin.
bool holdsStock(const Json& workspace, const QString& storeId, const QString& binId) {
    // A workspace without a list of balances counts as holding no stock.
    const auto balances = workspace.find("stock_balances");
    if (balances == workspace.end() || !balances->is_array())
        return false;
    for (const Json& balance : *balances) {
        // The small tolerance keeps rounding residue from passing for stock: 0.1 + 0.2 - 0.3
        // leaves about 5.6e-17 in doubles, and a bin with that balance must still count as empty.
        // A balance without a usable quantity counts as 0.
        if (stringOr(balance, "store_id") == storeId &&
            stringOr(balance, "stock_location_id") == binId &&
            quantityAt(balance, "quantity").value_or(0) > 1e-9)
            return true;
    }
    return false;
}

// A line whose "is_picked" is missing or not a boolean counts as unpicked. A dispatch without
// lines counts as fully picked.
bool allPicked(const Json& dispatch) {
    for (const Json& item : dispatch["items"]) {
        const auto picked = item.find("is_picked");
        if (picked == item.end() || !picked->is_boolean() || !picked->get<bool>())
            return false;
    }
    return true;
}

// The pointer leads into the dispatch, so changes through it are stored. Null means that this
// dispatch has no such line.
Json* lineOf(Json& dispatch, const QString& itemId) {
    for (Json& line : dispatch["items"]) {
        if (stringOr(line, "id") == itemId)
            return &line;
    }
    return nullptr;
}

// The dispatch of that store holding the line, or null.
Json* dispatchWithLine(StandInServer& server, const QString& storeId, const QString& itemId) {
    // Serves callers that know a line's id but not its dispatch, such as a queued pick
    // confirmation.
    for (Json& dispatch : area(server)["dispatches"]) {
        if (stringOr(dispatch, "store_id") == storeId && lineOf(dispatch, itemId))
            return &dispatch;
    }
    return nullptr;
}

Json* storeDispatch(StandInServer& server, const QString& storeId, const QString& id) {
    return findIn(area(server)["dispatches"], id, "store_id", storeId);
}

// Takes the dispatch's lines out of stock, all or none: the reason it cannot, else none.
std::optional<QString> commitDispatchStock(Json& workspace, const QString& storeId,
                                           const Json& dispatch) {
    // Quantities are summed per product and bin before anything is compared. Two lines of 6 from
    // one bin need 12, so with 10 on hand the dispatch is refused, although each line alone would
    // pass. Lines without a positive quantity take nothing.
    std::map<std::pair<QString, QString>, double> needed;
    for (const Json& line : dispatch["items"]) {
        const std::optional<double> quantity = quantityAt(line, "quantity");
        if (quantity && *quantity > 0)
            needed[{stringOr(line, "product_variant_id"), stringOr(line, "stock_location_id")}] +=
                *quantity;
    }
    // This pass only reads. Every product and bin must pass before the second loop takes anything,
    // otherwise a shortage in a later one would leave the dispatch half shipped.
    for (const auto& [key, quantity] : needed) {
        if (!stockVariant(workspace, key.first) || !stockLocation(workspace, storeId, key.second))
            return QStringLiteral("A line of this dispatch names an unknown product or bin.");
        // The tolerance lets a bin that holds just the needed amount pass in spite of rounding in
        // the sum.
        if (onHand(workspace, storeId, key.first, key.second) < quantity - 1e-9)
            return QStringLiteral("Not enough stock in the pick bin to ship this dispatch.");
    }
    const QString note =
        noteWithReference(QStringLiteral("Dispatched to %1").arg(stringOr(dispatch, "customer")),
                          stringOr(dispatch, "dispatch_number"));
    for (const auto& [key, quantity] : needed) {
        // With no target bin the quantity leaves the store's stock instead of moving within it.
        const StockChange change{.storeId = storeId,
                                 .variantId = key.first,
                                 .from = key.second,
                                 .to = std::nullopt,
                                 .quantity = quantity,
                                 .movementType = QStringLiteral("sale"),
                                 .note = note};
        if (std::optional<QString> refused = applyStockChange(workspace, change))
            return refused; // checked above, so not expected
    }
    return std::nullopt;
}

// Ticks or unticks one line of a dispatch being picked, at the version the client saw.
StandInReply pickItem(Json* dispatch, const StandInRequest& request) {
    // The caller passes on its lookup result unchecked, so null is an expected input here and
    // stands for an unknown dispatch or one of another store.
    if (!dispatch)
        return missingRecord(QStringLiteral("Dispatch not found."));
    Json* item = nullptr;
    for (Json& line : (*dispatch)["items"]) {
        if (stringOr(line, "id") == request.pathParam("itemId"))
            item = &line;
    }
    if (!item)
        return missingRecord(QStringLiteral("Dispatch line not found."));
    const std::optional<Json> body = bodyObject(request);
    // Without a body these are empty iterators that must not be compared or read. The condition
    // below therefore has to test body first and rely on short-circuiting.
    const auto picked = body ? body->find("is_picked") : Json::const_iterator();
    const auto version = body ? body->find("resource_version") : Json::const_iterator();
    if (!body || picked == body->end() || !picked->is_boolean() || version == body->end() ||
        !version->is_number_integer())
        return validationError(
            QStringLiteral("is_picked (boolean) and resource_version are required."));
    // Status is checked before the version, so a client whose dispatch was packed meanwhile learns
    // that picking is over, not merely that its line is stale.
    if (stringOr(*dispatch, "status") != QLatin1String("picking"))
        return invalidState(QStringLiteral("Only dispatches being picked take picks."));
    // Optimistic locking per line: a client sending version 3 against a stored 3 succeeds and
    // raises it to 4, so a second client still sending 3 gets the conflict instead of overwriting
    // the first one's pick.
    if (version->get<qint64>() != (*item)["resource_version"].get<qint64>())
        return StandInReply::error(
            409, QStringLiteral("VERSION_CONFLICT"),
            QStringLiteral("This line was changed meanwhile. Reload and try again."));
    (*item)["is_picked"] = picked->get<bool>();
    (*item)["resource_version"] = version->get<qint64>() + 1;
    // The answer is the whole dispatch, not just the line, so the client sees the state of the
    // other lines as well.
    return StandInReply::json(withoutOwner(*dispatch, "store_id"));
}

// Moves a dispatch from picking to packed. Stock is not touched here; it is taken out when the
// dispatch ships.
StandInReply packDispatch(Json* dispatch) {
    if (!dispatch)
        return missingRecord(QStringLiteral("Dispatch not found."));
    if (stringOr(*dispatch, "status") != QLatin1String("picking"))
        return invalidState(QStringLiteral("Only dispatches being picked can be packed."));
    if (!allPicked(*dispatch))
        return invalidState(QStringLiteral("Pick every line before packing."));
    (*dispatch)["status"] = "packed";
    return StandInReply::json(withoutOwner(*dispatch, "store_id"));
}

} // namespace

// Looks through the dispatches of all stores without any scope check, so a caller answering a
// client has to check access itself. It returns a copy of the line, or JSON null when the dispatch
// or the line is not found.
Json warehouseDispatchItem(StandInServer& server, const QString& dispatchId,
                           const QString& itemId) {
    for (const Json& dispatch : area(server)["dispatches"]) {
        if (stringOr(dispatch, "id") != dispatchId)
            continue;
        for (const Json& item : dispatch["items"]) {
            if (stringOr(item, "id") == itemId)
                return item;
        }
    }
    return Json();
}

// The handlers keep a plain pointer to server, so it must stay alive and in place for as long as
// they can be called. They fetch the area anew on each request and hold no reference into the
// document between requests.
void registerWarehouseRoutes(StandInServer& server) {
    StandInServer* srv = &server;
    // Seeds the area at registration, so the workspace holds it before the first warehouse
    // request.
    area(server);

    // A handler that runs with the request's scope once it is allowed.
    using ScopedHandler = std::function<StandInReply(const StandInRequest&, const WarehouseScope&)>;
    // Wraps a handler so that it runs only after warehouseRefusal has let the request through. New
    // routes should be registered through it too, since the handlers trust the scope they are
    // given.
    const auto scoped = [srv](bool needsStore, ScopedHandler handler) {
        return [srv, needsStore, handler](const StandInRequest& request) {
            WarehouseScope scope;
            if (auto refused = warehouseRefusal(*srv, request, needsStore, &scope))
                return *refused;
            return handler(request, scope);
        };
    };

    // The one route here bound to the tenant alone: it needs no store headers and lists
    // "core_warehouses", a list separate from the store warehouses below.
    server.route("GET", "/api/v1/warehouses",
                 scoped(false, [srv](const StandInRequest&, const WarehouseScope& scope) {
                     Json out = Json::array();
                     for (const Json& row : area(*srv)["core_warehouses"]) {
                         if (stringOr(row, "tenant_id") == scope.tenantId)
                             out.push_back(withoutOwner(row, "tenant_id"));
                     }
                     return StandInReply::json(out);
                 }));

    server.route("GET", "/api/v1/kiv/warehouses",
                 scoped(true, [srv](const StandInRequest&, const WarehouseScope& scope) {
                     Json out = Json::array();
                     for (const Json& row : area(*srv)["warehouses"]) {
                         if (stringOr(row, "store_id") == scope.storeId)
                             out.push_back(withoutOwner(row, "store_id"));
                     }
                     return StandInReply::json(out);
                 }));

    server.route("POST", "/api/v1/kiv/warehouses",
                 scoped(true, [srv](const StandInRequest& request, const WarehouseScope& scope) {
                     const std::optional<Json> body = bodyObject(request);
                     if (!body)
                         return validationError(QStringLiteral("The body must be a JSON object."));
                     if (stringOr(*body, "name").trimmed().isEmpty())
                         return validationError(QStringLiteral("name is required."));
                     // The store comes from the request's header. A "store_id" in the body is
                     // optional, but if sent it must agree, so that a client with an outdated
                     // selection does not create the warehouse in the wrong store.
                     if (body->contains("store_id") && stringOr(*body, "store_id") != scope.storeId)
                         return StandInReply::error(
                             403, QStringLiteral("STORE_MISMATCH"),
                             QStringLiteral("Warehouses are created in the selected store."));
                     if (warehouseCodeTaken(area(*srv)["warehouses"], scope.storeId,
                                            stringOr(*body, "code"), QString()))
                         return warehouseCodeConflict();
                     // The server's own members are set first. takeOver cannot replace them, as
                     // neither is among kWarehouseFields.
                     Json record{{"id", utf8(freshRecordId())}, {"store_id", utf8(scope.storeId)}};
                     takeOver(record, *body, kWarehouseFields);
                     area(*srv)["warehouses"].push_back(record);
                     return StandInReply::json(withoutOwner(record, "store_id"), 201);
                 }));

    server.route("PATCH", "/api/v1/kiv/warehouses/:id",
                 scoped(true, [srv](const StandInRequest& request, const WarehouseScope& scope) {
                     Json* record = findIn(area(*srv)["warehouses"], request.pathParam("id"),
                                           "store_id", scope.storeId);
                     if (!record)
                         return missingRecord(QStringLiteral("Warehouse not found."));
                     const std::optional<Json> body = bodyObject(request);
                     if (!body)
                         return validationError(QStringLiteral("The body must be a JSON object."));
                     // Name and code are only checked when sent, since a PATCH may leave them out.
                     // The checks come before takeOver, so a refused request changes nothing.
                     if (body->contains("name") && stringOr(*body, "name").trimmed().isEmpty())
                         return validationError(QStringLiteral("name is required."));
                     if (body->contains("code") &&
                         warehouseCodeTaken(area(*srv)["warehouses"], scope.storeId,
                                            stringOr(*body, "code"), request.pathParam("id")))
                         return warehouseCodeConflict();
                     takeOver(*record, *body, kWarehouseFields);
                     return StandInReply::json(withoutOwner(*record, "store_id"));
                 }));

    // The warehouse named in the path, when it belongs to the request's store.
    const auto warehouseOf = [srv](const StandInRequest& request, const WarehouseScope& scope) {
        return findIn(area(*srv)["warehouses"], request.pathParam("id"), "store_id", scope.storeId);
    };

    server.route("GET", "/api/v1/kiv/warehouses/:id/locations",
                 scoped(true, [srv, warehouseOf](const StandInRequest& request,
                                                 const WarehouseScope& scope) {
                     // The explicit check makes an unknown or foreign warehouse answer as missing,
                     // where filtering alone would give an empty list that looks like a warehouse
                     // without bins.
                     if (!warehouseOf(request, scope))
                         return missingRecord(QStringLiteral("Warehouse not found."));
                     Json out = Json::array();
                     for (const Json& bin : area(*srv)["locations"]) {
                         // Bins go out unchanged: their owner key "warehouse_id" is part of the
                         // answer, unlike the "store_id" of warehouses and dispatches.
                         if (stringOr(bin, "warehouse_id") == request.pathParam("id"))
                             out.push_back(bin);
                     }
                     return StandInReply::json(out);
                 }));

    server.route("POST", "/api/v1/kiv/warehouses/:id/locations",
                 scoped(true, [srv, warehouseOf](const StandInRequest& request,
                                                 const WarehouseScope& scope) {
                     if (!warehouseOf(request, scope))
                         return missingRecord(QStringLiteral("Warehouse not found."));
                     const std::optional<Json> body = bodyObject(request);
                     if (!body)
                         return validationError(QStringLiteral("The body must be a JSON object."));
                     const QString code = stringOr(*body, "code");
                     if (code.trimmed().isEmpty())
                         return validationError(QStringLiteral("code is required."));
                     Json& bins = area(*srv)["locations"];
                     if (binCodeTaken(bins, request.pathParam("id"), code, QString()))
                         return codeConflict();
                     // The count is kept as decimal text, not as a number, and starts at zero.
                     Json record{{"id", utf8(freshRecordId())},
                                 {"warehouse_id", utf8(request.pathParam("id"))},
                                 {"item_count", "0.0"}};
                     takeOver(record, *body, kBinFields);
                     bins.push_back(record);
                     return StandInReply::json(record, 201);
                 }));

    // The bin named in the path, inside the warehouse of the path and the request's store.
    const auto binOf = [srv, warehouseOf](const StandInRequest& request,
                                          const WarehouseScope& scope) -> Json* {
        // Bins carry no store of their own in this lookup, so the store is checked through the
        // warehouse. Without this step a bin of another store could be reached by its ids.
        if (!warehouseOf(request, scope))
            return nullptr;
        return findIn(area(*srv)["locations"], request.pathParam("binId"), "warehouse_id",
                      request.pathParam("id"));
    };

    server.route(
        "PATCH", "/api/v1/kiv/warehouses/:id/locations/:binId",
        scoped(true, [srv, binOf](const StandInRequest& request, const WarehouseScope& scope) {
            const Json& workspace = stockWorkspace(*srv); // before any pointer into the document
            Json* record = binOf(request, scope);
            if (!record)
                return missingRecord(QStringLiteral("Location not found."));
            const std::optional<Json> body = bodyObject(request);
            if (!body)
                return validationError(QStringLiteral("The body must be a JSON object."));
            // "warehouse_id" moves the bin into another warehouse of the store.
            QString target = request.pathParam("id");
            if (body->contains("warehouse_id")) {
                target = stringOr(*body, "warehouse_id");
                // The target must belong to the request's store, or a move could carry the bin out
                // of it.
                if (!findIn(area(*srv)["warehouses"], target, "store_id", scope.storeId))
                    return validationError(
                        QStringLiteral("warehouse_id must name a warehouse of this store."));
                // Naming the bin's present warehouse is no move, so clients may send the full
                // record back even while the bin holds stock.
                if (target != request.pathParam("id") &&
                    holdsStock(workspace, scope.storeId, request.pathParam("binId")))
                    return locationNotEmpty(
                        QStringLiteral("This location still holds stock and cannot move to "
                                       "another warehouse. Transfer the stock out first."));
            }
            // The code the bin will have afterwards is checked in the warehouse it will be in.
            // Moving bin "A-01" without sending a code still conflicts if the target already has
            // an "A-01".
            const QString code =
                body->contains("code") ? stringOr(*body, "code") : stringOr(*record, "code");
            if (binCodeTaken(area(*srv)["locations"], target, code, request.pathParam("binId")))
                return codeConflict();
            // The move itself is written separately below, because takeOver skips "warehouse_id".
            takeOver(*record, *body, kBinFields);
            (*record)["warehouse_id"] = utf8(target);
            return StandInReply::json(*record);
        }));

    server.route(
        "DELETE", "/api/v1/kiv/warehouses/:id/locations/:binId",
        scoped(true, [srv, binOf](const StandInRequest& request, const WarehouseScope& scope) {
            const Json& workspace = stockWorkspace(*srv); // before any pointer into the document
            const Json* record = binOf(request, scope);
            if (!record)
                return missingRecord(QStringLiteral("Location not found."));
            // Deleting a bin with stock would leave balances that point to a bin no longer there.
            if (holdsStock(workspace, scope.storeId, request.pathParam("binId")))
                return locationNotEmpty(
                    QStringLiteral("This location still holds stock. Transfer or adjust the "
                                   "stock out before deleting it."));
            Json& bins = area(*srv)["locations"];
            for (auto it = bins.begin(); it != bins.end(); ++it) {
                // Erasing needs an iterator while binOf gives a pointer, so the element is found
                // again by its address. This works only because nothing changes the list between
                // the lookup and this loop. The loop must end after erase, which invalidates the
                // iterator.
                if (&*it == record) {
                    bins.erase(it);
                    break;
                }
            }
            return StandInReply::noContent();
        }));

    server.route("GET", "/api/v1/kiv/warehouse/dispatches",
                 scoped(true, [srv](const StandInRequest&, const WarehouseScope& scope) {
                     Json out = Json::array();
                     for (const Json& row : area(*srv)["dispatches"]) {
                         if (stringOr(row, "store_id") == scope.storeId)
                             out.push_back(withoutOwner(row, "store_id"));
                     }
                     return StandInReply::json(out);
                 }));

    const auto dispatchOf = [srv](const StandInRequest& request, const WarehouseScope& scope) {
        // Null for an unknown id and for another store's dispatch alike; each caller turns that
        // into the missing-record answer.
        return findIn(area(*srv)["dispatches"], request.pathParam("id"), "store_id", scope.storeId);
    };

    server.route(
        "PATCH", "/api/v1/kiv/warehouse/dispatches/:id/items/:itemId",
        scoped(true, [srv, dispatchOf](const StandInRequest& request, const WarehouseScope& scope) {
            // The lookup sits inside the lambda, so it belongs to the write that onceByKey guards,
            // and the pointer is taken only when that write runs. Keys are kept per store.
            return onceByKey(*srv, scope.storeId, headerKey(request),
                             [&] { return pickItem(dispatchOf(request, scope), request); });
        }));

    server.route(
        "POST", "/api/v1/kiv/warehouse/dispatches/:id/pack",
        scoped(true, [srv, dispatchOf](const StandInRequest& request, const WarehouseScope& scope) {
            return onceByKey(*srv, scope.storeId, headerKey(request),
                             [&] { return packDispatch(dispatchOf(request, scope)); });
        }));

    server.route(
        "POST", "/api/v1/kiv/warehouse/dispatches/:id/dispatch",
        scoped(true, [srv, dispatchOf](const StandInRequest& request, const WarehouseScope& scope) {
            Json& workspace = stockWorkspace(*srv); // before any pointer into the document
            Json* dispatch = dispatchOf(request, scope);
            if (!dispatch)
                return missingRecord(QStringLiteral("Dispatch not found."));
            // Also guards against shipping twice: after the first success the status is
            // "dispatched", so a repeated request is refused here before any stock is taken again.
            if (stringOr(*dispatch, "status") != QLatin1String("packed"))
                return invalidState(QStringLiteral("Pack the dispatch before shipping."));
            // Stock is taken before the status changes. If it is refused, the dispatch stays
            // packed and can be shipped later once the bins are filled.
            if (std::optional<QString> refused =
                    commitDispatchStock(workspace, scope.storeId, *dispatch))
                return StandInReply::error(409, QStringLiteral("INSUFFICIENT_STOCK"), *refused);
            (*dispatch)["status"] = "dispatched";
            (*dispatch)["reservation"] = "committed";
            return StandInReply::json(withoutOwner(*dispatch, "store_id"));
        }));

    server.route(
        "POST", "/api/v1/kiv/warehouse/dispatches/:id/cancel",
        scoped(true, [dispatchOf](const StandInRequest& request, const WarehouseScope& scope) {
            Json* dispatch = dispatchOf(request, scope);
            if (!dispatch)
                return missingRecord(QStringLiteral("Dispatch not found."));
            const std::optional<Json> body = bodyObject(request);
            if (!body || stringOr(*body, "reason").trimmed().isEmpty())
                return validationError(
                    QStringLiteral("A reason is required to cancel a dispatch."));
            const QString status = stringOr(*dispatch, "status");
            // Picking and packed dispatches can be cancelled. No stock has to be put back, because
            // it only leaves the bins on shipping, which is one of the two states refused here.
            if (status == QLatin1String("dispatched") || status == QLatin1String("cancelled"))
                return invalidState(QStringLiteral("This dispatch can no longer be cancelled."));
            (*dispatch)["status"] = "cancelled";
            (*dispatch)["reservation"] = "released";
            (*dispatch)["cancel_reason"] = (*body)["reason"];
            return StandInReply::json(withoutOwner(*dispatch, "store_id"));
        }));
}

// Applies one queued command and gives its outcome: "applied", "conflict" when the dispatch or
// line has moved on, or "rejected" when the command cannot be carried out as sent. None means that
// the type is not handled here or the store has no such record, and leaves the answer to the
// caller.
std::optional<QString> replayDispatchCommand(StandInServer& server, const QString& storeId,
                                             const Json& command) {
    const QString type = stringOr(command, "commandType");
    const QString resourceId = stringOr(command, "resourceId");
    const auto payload = command.find("payload");
    const bool hasPayload = payload != command.end() && payload->is_object();
    // The key its online write was sent with: carried out already, the command is that write.
    const QString onlineKey = hasPayload ? stringOr(*payload, "onlineIdempotencyKey") : QString();
    // This has to come before the status and version checks. If the online pick already raised a
    // line from version 3 to 4, its queued twin still names 3 and would be reported as a conflict,
    // although its work is done.
    if ((type == QLatin1String("pick_confirmation") || type == QLatin1String("pack_evidence")) &&
        carriedOut(server.state().workspace(), storeId, onlineKey))
        return QStringLiteral("applied");
    if (type == QLatin1String("pick_confirmation")) {
        // For a pick, resourceId names the line and not the dispatch; for pack evidence further
        // down it names the dispatch.
        Json* dispatch = dispatchWithLine(server, storeId, resourceId);
        if (!dispatch)
            return std::nullopt;
        const auto picked = hasPayload ? payload->find("isPicked") : Json::const_iterator();
        if (!hasPayload || picked == payload->end() || !picked->is_boolean())
            return QStringLiteral("rejected");
        if (stringOr(*dispatch, "status") != QLatin1String("picking"))
            return QStringLiteral("conflict");
        Json& line = *lineOf(*dispatch, resourceId);
        // A line without a version counts as version 1, so a command that last knew version 1
        // still matches it.
        const qint64 current = line.value("resource_version", qint64(1));
        const auto lastKnown = command.find("lastKnownVersion");
        // A missing or non-integer version is a conflict, not a rejection: without it there is no
        // telling whether the client saw the current state.
        if (lastKnown == command.end() || !lastKnown->is_number_integer() ||
            lastKnown->get<qint64>() != current)
            return QStringLiteral("conflict");
        line["is_picked"] = picked->get<bool>();
        line["resource_version"] = current + 1;
        // Keeps the same reply the online route gives, under the online key, so that the two ways
        // of sending this write are known as one. It must follow the changes, or the kept reply
        // would show the old state.
        keepReply(server, storeId, onlineKey,
                  StandInReply::json(withoutOwner(*dispatch, "store_id")));
        return QStringLiteral("applied");
    }
    if (type == QLatin1String("pack_evidence")) {
        Json* dispatch = storeDispatch(server, storeId, resourceId);
        if (!dispatch)
            return std::nullopt;
        if (!hasPayload)
            return QStringLiteral("rejected");
        // A dispatch has no version of its own; its state decides.
        if (stringOr(*dispatch, "status") != QLatin1String("picking"))
            return QStringLiteral("conflict");
        // Unpicked lines reject the command, whereas the status check above reports a conflict
        // because someone else has moved the dispatch on.
        if (!allPicked(*dispatch))
            return QStringLiteral("rejected");
        (*dispatch)["status"] = "packed";
        keepReply(server, storeId, onlineKey,
                  StandInReply::json(withoutOwner(*dispatch, "store_id")));
        return QStringLiteral("applied");
    }
    return std::nullopt;
}

// Refreshes an assigned pick from the stored line. JSON null means the pick is no longer open: its
// line is gone from the store, sits in another dispatch than the pick names, or the dispatch is
// not being picked any more.
Json liveAssignedPick(StandInServer& server, const QString& storeId, const Json& pick) {
    const QString itemId = stringOr(pick, "id");
    Json* dispatch = dispatchWithLine(server, storeId, itemId);
    if (!dispatch || stringOr(*dispatch, "id") != stringOr(pick, "dispatchId") ||
        stringOr(*dispatch, "status") != QLatin1String("picking"))
        return Json();
    const Json& line = *lineOf(*dispatch, itemId);
    Json live = pick;
    // Only these two members are renewed; the rest is returned as it came in. Picks use camelCase
    // keys and stored lines use snake_case, and the defaults stand in for members the line lacks.
    live["isPicked"] = line.value("is_picked", false);
    live["resourceVersion"] = line.value("resource_version", qint64(1));
    return live;
}

} // namespace kiv::standin
