/*
 * Serves a company's purchasing cycle over HTTP, from suppliers and purchase requests through
 * orders and goods receipts to supplier bills and payments, all kept as JSON in the server's
 * workspace. scopedRoute works out the company of a request, fetches its documents through
 * procurementOf and hands both to a handler, which checks the input, changes the documents and
 * answers. The steps build on each other: an approved request becomes an order, a sent order takes
 * receipts, a bill is compared with what was received, and an approved bill takes payments.
 * Workflow actions share moveStatus, while ordering, receiving and paying set the resulting
 * statuses themselves. Stored quantities and amounts stay numbers so that they can be summed, and
 * only the copies sent out carry them as decimal text.
 */
#include "standin/ProcurementRoutes.h"

#include "standin/CompanyScope.h"
#include "standin/IdempotentWrites.h"
#include "standin/PaymentTermRoutes.h"
#include "standin/ProcurementSeed.h"
#include "standin/RequestScope.h"
#include "standin/StandInReply.h"
#include "standin/StandInServer.h"
#include "standin/StockLedger.h"
#include "standin/WireFields.h"

#include <QDate>
#include <QUuid>

#include <cmath>
#include <functional>
#include <map>
#include <set>

namespace kiv::standin {

namespace {

// scopedRoute puts this in front of the path it is given, so the paths at registration start after
// it, as in "/bills/:id/actions".
const QString kBase = QStringLiteral("/api/v1/kiv/procurement");
// Half of a hundredth, the tolerance for comparing sums of money held as doubles. Two amounts less
// than this apart count as equal: 37.504 against 37.50 passes, 37.51 does not.
constexpr double kCent = 0.005;

using ScopedHandler =
    std::function<StandInReply(const CompanyScope&, Json& company, const StandInRequest&)>;

// --- answers

StandInReply notFound(const char* code, const QString& message) {
    return StandInReply::error(404, QString::fromLatin1(code), message);
}
// Refusal for an action that is known but not possible now, for example: A purchase order in
// status "draft" does not allow "send". The three texts go into one arg call, which replaces all
// places in a single pass, so a percent sign inside one of them is not taken for another place.
StandInReply transitionRefused(const char* what, const std::string& status, const QString& action) {
    return conflict("INVALID_STATUS_TRANSITION",
                    QStringLiteral("A %1 in status \"%2\" does not allow \"%3\".")
                        .arg(QLatin1String(what), QString::fromStdString(status), action));
}

// --- the company's documents

double numberOf(const Json& object, const char* key) {
    // Anything but a JSON number counts as 0, be it absent, null or text. Sums over documents
    // therefore work only while the stored values are numbers; a quantity stored as decimal text
    // would silently count as nothing.
    const auto it = object.find(key);
    return it != object.end() && it->is_number() ? it->get<double>() : 0.0;
}

// The pointer leads into the list itself, so writing through it changes the stored document. It
// must not be used after an entry is added to or removed from the same list, since that can move
// the entries. Adding to another list of the company leaves it valid.
Json* byId(Json& list, const std::string& id) {
    for (Json& entry : list) {
        if (textOf(entry, "id") == id)
            return &entry;
    }
    // Handlers treat null in two ways: an id from the path gives a not-found answer, while an id
    // from the body is mostly a validation error. The purchase order of a goods receipt is the
    // exception, answered as not found although its id comes from the body.
    return nullptr;
}

// The next number of a kind in the company ("PO-2026-0045"); given a list and its number key,
// one that no entry of the list carries yet (the seeded documents have numbers of their own).
std::string nextNumber(Json& company, const char* kind, const char* list = nullptr,
                       const char* key = nullptr) {
    // Must already be an object, because value() below throws on any other JSON type.
    // procurementOf sees to that before a handler runs.
    Json& counters = company["counters"];
    for (;;) {
        const qint64 next = counters.value(kind, qint64(0)) + 1;
        // Stored before the number is tested, so each turn of the loop tries a new one and a
        // number found taken is not tried again. With the counter at 44 the next number is 45; if
        // a document already carries that, the counter moves on to 46.
        counters[kind] = next;
        // The counter is padded to at least four digits: 45 becomes "0045", while 12345 keeps its
        // five. There is one counter for each kind and none for each year, so the count runs on
        // when the year changes, for example from PO-2026-0045 to PO-2027-0046.
        const std::string number = QStringLiteral("%1-%2-%3")
                                       .arg(QLatin1String(kind))
                                       .arg(QDate::currentDate().year())
                                       .arg(next, 4, 10, QLatin1Char('0'))
                                       .toStdString();
        // Without a list nothing counts as taken and the first number is used, as for receipts,
        // bills and payments. Orders and requisitions pass their list, and for orders this also
        // steps over numbers that a client chose itself.
        const auto taken = [&] {
            if (!list || !company.contains(list))
                return false;
            for (const Json& entry : company[list]) {
                if (textOf(entry, key) == number)
                    return true;
            }
            return false;
        };
        if (!taken())
            return number;
    }
}

// A copy with the numbers under keys written as decimal text, as the service sends amounts.
Json decimalsAsText(Json object, std::initializer_list<const char*> keys) {
    // Works on the copy taken by value, so the caller's document keeps its numbers. Keys that are
    // absent, null or already text are left as they are, and no key is added.
    for (const char* key : keys) {
        const auto it = object.find(key);
        if (it != object.end() && it->is_number())
            *it = decimalWire(it->get<double>());
    }
    return object;
}

// The term's display name is looked up each time a supplier is sent, so a renamed term shows at
// once. Any stored copy of the name is dropped first; a supplier without a term, or whose term can
// no longer be found, goes out without the key instead of with an old name.
Json supplierOut(const Json& workspace, const QString& companyId, const Json& supplier) {
    Json out = supplier;
    out.erase("defaultPaymentTerm");
    const std::string termId = textOf(supplier, "defaultPaymentTermId");
    if (const Json* term =
            termId.empty() ? nullptr
                           : findPaymentTerm(workspace, companyId, QString::fromStdString(termId)))
        out["defaultPaymentTerm"] = textOf(*term, "displayName");
    return out;
}

// Only the copy's items are rewritten. Writing the text back into the order would break
// receivedNothing, receivedValue and the over-receipt check, which read these keys through
// numberOf.
Json orderOut(const Json& order) {
    Json out = order;
    for (Json& item : out["items"])
        item = decimalsAsText(item, {"quantity", "unitCost", "receivedQuantity"});
    return out;
}

// The same conversion for a purchase request, whose lines carry an estimated cost and no received
// quantity.
Json requisitionOut(const Json& requisition) {
    Json out = requisition;
    for (Json& line : out["items"])
        line = decimalsAsText(line, {"quantity", "estimatedUnitCost"});
    return out;
}

Json receiptOut(const Json& receipt) {
    Json out = receipt;
    // The check keeps the document's shape: asking the copy for a missing "lines" with the index
    // operator would add the key with null to the answer.
    if (out.contains("lines")) {
        for (Json& line : out["lines"])
            line = decimalsAsText(line, {"acceptedQuantity", "rejectedQuantity"});
    }
    return out;
}

// A bill's amounts stand on the bill itself, so there are no nested lines to convert.
Json billOut(const Json& bill) {
    return decimalsAsText(bill,
                          {"subtotal", "taxAmount", "freightAmount", "totalAmount", "paidAmount"});
}

// Both the payment's total and the amount of each allocation become text, matching the decimal
// text that createPayment demands on the way in.
Json paymentOut(const Json& payment) {
    Json out = decimalsAsText(payment, {"amount"});
    for (Json& allocation : out["allocations"])
        allocation = decimalsAsText(allocation, {"amount"});
    return out;
}

// Starts from an explicit array, so an empty list is answered as [] and not as null.
Json listOut(const Json& list, const std::function<Json(const Json&)>& out) {
    Json answer = Json::array();
    for (const Json& entry : list)
        answer.push_back(out(entry));
    return answer;
}

// A key that must be absent, null or a JSON string; none when it is something else.
std::optional<Json> optionalTextValue(const Json& body, const char* key) {
    // The result has three cases that callers must keep apart: no value at all for a wrong type, a
    // JSON null for an absent or null key, and the string itself. For "notes", the number 5 gives
    // no value and leads to a refusal, while a body without the key gives null and is accepted.
    // Testing only the outer optional therefore does not prove that there is text to read.
    const auto it = body.find(key);
    if (it == body.end() || it->is_null())
        return Json();
    if (!it->is_string())
        return std::nullopt;
    return *it;
}

// --- workflow actions

// For each action, the statuses it may start from and the status it leads to.
using StatusMoves = std::map<QString, std::pair<std::set<std::string>, std::string>>;

// What moveStatus needs in order to word its refusals for one kind of document. The members are
// bare pointers, so they must point to text that outlives the call, as the string literals used
// here do.
struct StatusRecord {
    const char* what;         // "purchase order", as refusals name it
    const char* notFoundCode; // "PURCHASE_ORDER_NOT_FOUND"
    const char* notFoundText; // "No such purchase order."
};

// Applies the {"action", "reason"} of the request to the record its path names. allowed may
// refuse the move (false) or record more on the record once it is allowed.
StandInReply moveStatus(Json& list, const StandInRequest& request, const StatusRecord& kind,
                        const StatusMoves& moves,
                        const std::function<bool(Json&, const QString&, const Json&)>& allowed,
                        const std::function<Json(const Json&)>& out) {
    // The record is looked up before the body is read, so an unknown id is answered as not found
    // even when the body is unusable as well.
    Json* record = byId(list, request.pathParam(QStringLiteral("id")).toStdString());
    if (!record)
        return notFound(kind.notFoundCode, QString::fromLatin1(kind.notFoundText));
    const std::optional<Json> body = request.json();
    const auto action = body ? textField(*body, "action") : std::nullopt;
    const auto reason = body ? optionalTextValue(*body, "reason") : std::nullopt;
    if (!action || !reason)
        return validationError(QStringLiteral("action is required; reason is text or null."));
    // An action missing from the table is a validation error; one that is in the table but does
    // not fit the current status is a refused transition. Adding a row to the table is thus enough
    // to make an action known.
    const auto move = moves.find(*action);
    if (move == moves.end())
        return validationError(QStringLiteral("Unknown action \"%1\".").arg(*action));
    const std::string status = textOf(*record, "status");
    // The move is made on a copy, and the stored record is replaced only at the end. The callback
    // may write to the copy before it refuses, and the stored record still stays as it was.
    Json changed = *record;
    // The status is tested first, so the callback runs only for a move that the table allows.
    // Either refusal gives the same answer, which names the status the record still has.
    if (!move->second.first.count(status) || !allowed(changed, *action, *reason))
        return transitionRefused(kind.what, status, *action);
    // Set after the callback has run, so the table decides the final status even if the callback
    // wrote one.
    changed["status"] = move->second.second;
    *record = std::move(changed);
    return StandInReply::json(out(*record));
}

// --- suppliers

std::variant<Json, StandInReply> supplierFrom(const Json& workspace, const QString& companyId,
                                              const std::optional<Json>& body) {
    // Reads the fields that create and update share, and returns either those fields or the
    // refusal to send. It sets neither id nor status, which is why updateSupplier can merge the
    // result into an existing record without touching them.
    if (!body || !body->is_object())
        return validationError(QStringLiteral("The body must be a JSON object."));
    const auto name = filledTextField(*body, "name");
    if (!name)
        return validationError(QStringLiteral("name is required."));
    Json supplier = Json::object();
    // Stored trimmed, so names that differ only in spaces at either end meet as equals in
    // supplierNameTaken.
    supplier["name"] = name->trimmed().toStdString();
    // A contact field that is absent or null is stored as empty text, so these four keys are text
    // on each supplier written here. This holds for updates too: an email left out of the body
    // ends up empty and does not keep its old value.
    for (const char* key : {"contactName", "email", "phone", "address"}) {
        const auto value = optionalTextValue(*body, key);
        if (!value)
            return validationError(QStringLiteral("%1 must be text.").arg(QLatin1String(key)));
        supplier[key] = value->is_null() ? "" : value->get<std::string>();
    }
    const auto termId = optionalTextValue(*body, "defaultPaymentTermId");
    if (!termId)
        return validationError(QStringLiteral("defaultPaymentTermId must be text or null."));
    // Null means no default term and needs no lookup. Any other id must belong to this company,
    // since the lookup is made with its companyId. Unlike createOrder, this does not ask whether
    // the term is active.
    if (!termId->is_null() &&
        !findPaymentTerm(workspace, companyId, QString::fromStdString(termId->get<std::string>())))
        return validationError(QStringLiteral("The payment term does not exist."));
    supplier["defaultPaymentTermId"] = *termId;
    return supplier;
}

// Ignores case, so "North Mill" and "north mill" count as the same name. exceptId leaves one
// supplier out of the comparison: an update passes the supplier's own id, without which saving it
// under an unchanged name would be refused.
bool supplierNameTaken(const Json& suppliers, const std::string& name,
                       const std::string& exceptId) {
    // Suppliers of any status are compared, so the name of an archived one remains taken.
    for (const Json& supplier : suppliers) {
        if (textOf(supplier, "id") != exceptId &&
            QString::fromStdString(textOf(supplier, "name"))
                    .compare(QString::fromStdString(name), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

StandInReply createSupplier(StandInServer& server, const CompanyScope& scope, Json& company,
                            const StandInRequest& request) {
    auto read = supplierFrom(server.state().workspace(), scope.companyId, request.json());
    if (const auto* refusal = std::get_if<StandInReply>(&read))
        return *refusal;
    Json fields = std::get<Json>(read);
    if (supplierNameTaken(company["suppliers"], fields["name"].get<std::string>(), std::string()))
        return conflict("SUPPLIER_EXISTS", QStringLiteral("A supplier with this name exists."));
    // The record gets its id first, then the checked fields, and last the status. Whatever id or
    // status the body may hold has no effect, because supplierFrom does not pass them on.
    Json supplier = {{"id", utf8(freshRecordId())}};
    supplier.update(fields);
    supplier["status"] = "active";
    company["suppliers"].push_back(supplier);
    return StandInReply::json(supplierOut(server.state().workspace(), scope.companyId, supplier),
                              201);
}

// Looks for the supplier first, then reads the body, then tests the name. The record is written
// only after the last check, so a refused update leaves it unchanged.
StandInReply updateSupplier(StandInServer& server, const CompanyScope& scope, Json& company,
                            const StandInRequest& request) {
    const std::string id = request.pathParam(QStringLiteral("id")).toStdString();
    Json* supplier = byId(company["suppliers"], id);
    if (!supplier)
        return notFound("SUPPLIER_NOT_FOUND", QStringLiteral("No such supplier."));
    auto read = supplierFrom(server.state().workspace(), scope.companyId, request.json());
    if (const auto* refusal = std::get_if<StandInReply>(&read))
        return *refusal;
    const Json& fields = std::get<Json>(read);
    if (supplierNameTaken(company["suppliers"], fields.at("name").get<std::string>(), id))
        return conflict("SUPPLIER_EXISTS", QStringLiteral("A supplier with this name exists."));
    // Merges key by key: the fields from supplierFrom are overwritten, while the id, the status
    // and further keys of the record stay.
    supplier->update(fields);
    return StandInReply::json(supplierOut(server.state().workspace(), scope.companyId, *supplier));
}

// Any of the three statuses may follow any other, so there is no table of moves as for the other
// documents. The effect shows in createOrder, which accepts active suppliers only; existing orders
// and bills are not touched here.
StandInReply setSupplierStatus(StandInServer& server, const CompanyScope& scope, Json& company,
                               const StandInRequest& request) {
    Json* supplier =
        byId(company["suppliers"], request.pathParam(QStringLiteral("id")).toStdString());
    if (!supplier)
        return notFound("SUPPLIER_NOT_FOUND", QStringLiteral("No such supplier."));
    const std::optional<Json> body = request.json();
    const auto status = body ? textField(*body, "status") : std::nullopt;
    static const std::set<QString> statuses{QStringLiteral("active"), QStringLiteral("blocked"),
                                            QStringLiteral("archived")};
    if (!status || !statuses.count(*status))
        return validationError(
            QStringLiteral("status must be \"active\", \"blocked\" or \"archived\"."));
    (*supplier)["status"] = status->toStdString();
    return StandInReply::json(supplierOut(server.state().workspace(), scope.companyId, *supplier));
}

// --- purchase orders

StandInReply createOrder(StandInServer& server, const CompanyScope& scope, Json& company,
                         const StandInRequest& request) {
    // All refusals that depend on the body come before a number is drawn or a document is stored,
    // so a rejected order uses up no order number and leaves the purchase request as it was.
    const std::optional<Json> body = request.json();
    if (!body || !body->is_object())
        return validationError(QStringLiteral("The body must be a JSON object."));
    const auto supplierId = filledTextField(*body, "supplierId");
    const auto currency = filledTextField(*body, "currencyCode");
    const auto expected = dateField(*body, "expectedDelivery");
    const auto termId = filledTextField(*body, "paymentTermId");
    const auto orderNumber = optionalTextValue(*body, "orderNumber");
    const auto warehouseId = optionalTextValue(*body, "warehouseId");
    const auto notes = optionalTextValue(*body, "notes");
    const auto sourceRequestId = optionalTextValue(*body, "sourceRequestId");
    if (!supplierId || !currency || currency->size() != 3 || !expected || !termId || !orderNumber ||
        !warehouseId || !notes || !sourceRequestId)
        return validationError(QStringLiteral(
            "supplierId, currencyCode (three letters), expectedDelivery (YYYY-MM-DD) and "
            "paymentTermId are required; orderNumber, warehouseId, notes and sourceRequestId "
            "are text or null."));
    const auto items = body->find("items");
    if (items == body->end() || !items->is_array() || items->empty())
        return validationError(QStringLiteral("An order needs at least one item."));

    // An id that leads nowhere is reported as a fault in the body, while a supplier that exists
    // but is blocked or archived is a conflict with the stored state. The purchase request below
    // is treated the same way.
    const Json* supplier = byId(company["suppliers"], supplierId->toStdString());
    if (!supplier)
        return validationError(QStringLiteral("The supplier does not exist."));
    if (textOf(*supplier, "status") != "active")
        return conflict("SUPPLIER_NOT_ACTIVE",
                        QStringLiteral("Orders can only be placed with active suppliers."));
    // A term without an "isActive" key counts as active.
    const Json* term = findPaymentTerm(server.state().workspace(), scope.companyId, *termId);
    if (!term || !term->value("isActive", true))
        return validationError(QStringLiteral("The payment term does not exist or is inactive."));

    // Stays null for an order that comes from no purchase request. The pointer is used again after
    // the order has been stored, which is sound because the order goes into another list than the
    // requisitions.
    Json* requisition = nullptr;
    if (!sourceRequestId->is_null()) {
        requisition = byId(company["requisitions"], sourceRequestId->get<std::string>());
        if (!requisition)
            return validationError(QStringLiteral("The purchase request does not exist."));
        if (textOf(*requisition, "status") != "approved")
            return conflict("REQUISITION_NOT_APPROVED",
                            QStringLiteral("Only an approved purchase request becomes an order."));
    }

    // Every line gets an id of its own, because goods receipts refer to lines by it and the same
    // product may stand on two lines. A quantity of 0 is refused but a unit cost of 0 is allowed.
    // The received quantity starts at 0 and is raised by receipts.
    Json lines = Json::array();
    for (const Json& item : *items) {
        const auto productId = filledTextField(item, "productId");
        const auto quantity = decimalField(item, "quantity");
        const auto unitCost = decimalField(item, "unitCost");
        if (!productId || !quantity || *quantity <= 0 || !unitCost || *unitCost < 0)
            return validationError(QStringLiteral(
                "Each item needs a productId, a quantity above 0 and a unit cost of 0 or more."));
        lines.push_back({{"id", utf8(freshRecordId())},
                         {"productId", productId->toStdString()},
                         {"quantity", *quantity},
                         {"unitCost", *unitCost},
                         {"receivedQuantity", 0.0}});
    }

    // A number sent by the client is kept as given; null or blank text asks for a generated one.
    // The comparison below matters for the client's numbers, since nextNumber has already stepped
    // over those in use.
    std::string number = orderNumber->is_null() ? std::string() : orderNumber->get<std::string>();
    if (QString::fromStdString(number).trimmed().isEmpty())
        number = nextNumber(company, "PO", "purchaseOrders", "orderNumber");
    for (const Json& existing : company["purchaseOrders"]) {
        if (textOf(existing, "orderNumber") == number)
            return conflict("ORDER_NUMBER_EXISTS",
                            QStringLiteral("An order with this number exists."));
    }

    // The term's name, due days and discount are copied into the order, not just its id. A later
    // change to the term leaves this order alone, and createBill works out the due date from the
    // copied days. The currency is stored in capitals, so "eur" becomes "EUR".
    Json order = {{"id", utf8(freshRecordId())},
                  {"orderNumber", number},
                  {"supplierId", supplierId->toStdString()},
                  {"items", lines},
                  {"status", "draft"},
                  {"expectedDelivery", dayWire(*expected)},
                  {"currencyCode", currency->toUpper().toStdString()},
                  {"warehouseId", *warehouseId},
                  {"paymentTermId", termId->toStdString()},
                  {"notes", *notes},
                  {"sourceRequestId", *sourceRequestId},
                  {"createdAt", nowWire()},
                  {"paymentTermName", textOf(*term, "displayName")},
                  {"paymentDueDays", term->value("dueDays", 0)},
                  {"paymentDiscountPercent", term->value("discountPercent", Json())},
                  {"paymentDiscountDays", term->value("discountDays", Json())}};
    company["purchaseOrders"].push_back(order);
    // The link is recorded on both sides. Status "sourced" also closes the request: a second order
    // from it fails the check for "approved" above, and no action in requisitionAction starts from
    // it.
    if (requisition) {
        (*requisition)["status"] = "sourced";
        (*requisition)["purchaseOrderId"] = order["id"];
    }
    return StandInReply::json(orderOut(order), 201);
}

// True as well for an order without items. Only accepted goods count, because postReceiptBody does
// not add rejected quantities to the order's lines.
bool receivedNothing(const Json& order) {
    for (const Json& item : order.value("items", Json::array())) {
        if (numberOf(item, "receivedQuantity") > 0)
            return false;
    }
    return true;
}

StandInReply orderAction(StandInServer&, const CompanyScope&, Json& company,
                         const StandInRequest& request) {
    // Covers the path up to "sent" and the ways out of it by cancelling. From there
    // postReceiptBody takes over and sets "partially_received" or "received"; no action here
    // starts from either, so such an order can no longer be cancelled.
    static const StatusMoves moves{
        {QStringLiteral("submit"), {{"draft"}, "pending_approval"}},
        {QStringLiteral("approve"), {{"pending_approval"}, "approved"}},
        {QStringLiteral("send"), {{"approved"}, "sent"}},
        {QStringLiteral("cancel"),
         {{"draft", "pending_approval", "approved", "sent"}, "cancelled"}},
    };
    const StatusRecord kind{"purchase order", "PURCHASE_ORDER_NOT_FOUND",
                            "No such purchase order."};
    return moveStatus(
        company["purchaseOrders"], request, kind, moves,
        [](Json& order, const QString& action, const Json& reason) {
            // A second guard beside the table, for an order whose status still allows cancelling
            // although a line shows received goods. If a "sent" order has a line with 2 received,
            // the cancellation is refused and no reason is stored.
            if (action == u"cancel" && !receivedNothing(order))
                return false;
            // The reason may be null and is then stored as null; for the other actions it is
            // checked for its type but not kept.
            if (action == u"cancel")
                order["cancellationReason"] = reason;
            return true;
        },
        orderOut);
}

// --- goods receipts

// Why goods cannot go into that bin of the receiving warehouse; none when they can.
std::optional<StandInReply> binRefusal(const Json& workspace, const QString& storeId,
                                       const QString& warehouseId, const QString& locationId) {
    // Checks in turn that the bin exists in the store, that it lies in the warehouse named by the
    // receipt, and that it is active, and returns the first refusal.
    const Json* bin = stockLocation(workspace, storeId, locationId);
    if (!bin)
        return validationError(QStringLiteral("The stock location does not exist."));
    if (QString::fromStdString(textOf(*bin, "warehouse_id")) != warehouseId)
        return conflict("BIN_IN_ANOTHER_WAREHOUSE",
                        QStringLiteral("The bin belongs to another warehouse."));
    // compare returns 0 for equal texts, so the condition holds for each status other than
    // "active", whatever its case. A bin without a status is refused too.
    if (QString::fromStdString(textOf(*bin, "status")).compare(u"active", Qt::CaseInsensitive))
        return conflict("BIN_NOT_ACTIVE", QStringLiteral("Goods can only go into active bins."));
    return std::nullopt;
}

// Posts one receipt in stages: check the scope and the body, test each line, compare the sums with
// the order, then raise the order's quantities and the stock, settle the order's status and store
// the receipt. Both postReceipt and postGoodsReceipt reach it through onceByKey, so rules added
// here hold for both ways in.
StandInReply postReceiptBody(StandInServer& server, const CompanyScope& scope, Json& company,
                             const std::optional<Json>& body) {
    if (scope.storeId.isEmpty())
        return StandInReply::error(400, QStringLiteral("STORE_SCOPE_REQUIRED"),
                                   QStringLiteral("Choose a store first."));
    // Kept as a reference, not a copy, because the stock changes below are made in this same
    // workspace.
    Json& workspace = server.state().workspace();
    if (!userHoldsStorePermission(workspace, scope.userId, scope.storeId,
                                  QStringLiteral("inventory.write")))
        return StandInReply::error(403, QStringLiteral("STORE_FORBIDDEN"),
                                   QStringLiteral("You may not receive goods in this store."));
    if (!body || !body->is_object())
        return validationError(QStringLiteral("The body must be a JSON object."));
    const auto orderId = filledTextField(*body, "purchaseOrderId");
    const auto warehouseId = filledTextField(*body, "warehouseId");
    const auto lines = body->find("lines");
    if (!orderId || !warehouseId || lines == body->end() || !lines->is_array() || lines->empty())
        return validationError(
            QStringLiteral("purchaseOrderId, warehouseId and lines are required."));
    Json* order = byId(company["purchaseOrders"], orderId->toStdString());
    if (!order)
        return notFound("PURCHASE_ORDER_NOT_FOUND", QStringLiteral("No such purchase order."));
    // Goods can arrive in several deliveries, so a partly received order is still open for more. A
    // fully received one is not, and neither is one that was approved but not yet sent.
    static const std::set<std::string> receivable{"sent", "partially_received"};
    const std::string status = textOf(*order, "status");
    if (!receivable.count(status))
        return transitionRefused("purchase order", status, QStringLiteral("receive"));
    // The warehouse has to be found in the store of the request's scope; the bins are then tested
    // against this warehouse.
    if (!stockWarehouse(workspace, scope.storeId, *warehouseId))
        return validationError(QStringLiteral("The warehouse is not one of this store's."));

    // Everything is checked before anything changes, so a refused receipt changes nothing.
    std::map<std::string, double> acceptedByLine;
    Json received = Json::array();
    for (const Json& line : *lines) {
        const auto lineId = filledTextField(line, "purchaseOrderLineId");
        const auto location = textField(line, "stockLocationId");
        const auto accepted = decimalField(line, "acceptedQuantity");
        const auto rejected = decimalField(line, "rejectedQuantity");
        const auto reason = optionalTextValue(line, "rejectionReason");
        // Either quantity may be 0 but not both, so a delivery that was rejected in full can still
        // be recorded. With 0 accepted and 3 rejected the line passes; with 0 and 0 it would say
        // nothing and is refused.
        if (!lineId || !accepted || !rejected || *accepted < 0 || *rejected < 0 || !reason ||
            (*accepted == 0 && *rejected == 0))
            return validationError(QStringLiteral(
                "Each line needs its purchaseOrderLineId and accepted and rejected quantities of "
                "0 or more, not both 0."));
        // Rejected goods do not enter the stock, so a line with nothing accepted needs no bin.
        if (*accepted > 0 && (!location || location->trimmed().isEmpty()))
            return validationError(QStringLiteral("Accepted goods need a stock location."));
        if (!byId((*order)["items"], lineId->toStdString()))
            return validationError(QStringLiteral("The line is not part of this order."));
        // A bin that is named is checked even when the line accepts nothing, so a receipt does not
        // store a location that fails the bin rules.
        if (location && !location->trimmed().isEmpty()) {
            if (auto refusal = binRefusal(workspace, scope.storeId, *warehouseId, *location))
                return *refusal;
        }
        // Adding 0 for a fully rejected line still creates its entry, which is harmless in the
        // comparison below.
        acceptedByLine[lineId->toStdString()] += *accepted;
        received.push_back({{"purchaseOrderLineId", lineId->toStdString()},
                            {"stockLocationId", location.value_or(QString()).toStdString()},
                            {"acceptedQuantity", *accepted},
                            {"rejectedQuantity", *rejected},
                            {"rejectionReason", *reason}});
    }
    // Compared only after all lines are summed. With 10 ordered and 4 received, two lines of 4
    // would each fit alone, but together they make 12 and are refused. The small allowance absorbs
    // rounding of doubles: 0.1 plus 0.2 comes out slightly above 0.3 and must still fit an order
    // of 0.3.
    for (const auto& [lineId, accepted] : acceptedByLine) {
        // byId cannot return null here, because the loop above has refused any line id that is not
        // in this order.
        const Json& item = *byId((*order)["items"], lineId);
        if (numberOf(item, "receivedQuantity") + accepted > numberOf(item, "quantity") + 1e-9)
            return conflict("OVER_RECEIPT",
                            QStringLiteral("More would be received than was ordered."));
    }

    // The goods go onto the same ledger as every other stock change, with their movement.
    const std::string receiptNumber = nextNumber(company, "GR");
    const QString note =
        noteWithReference(QStringLiteral("Goods received for %1")
                              .arg(QString::fromStdString(textOf(*order, "orderNumber"))),
                          QString::fromStdString(receiptNumber));
    // Runs over the checked lines, not the request's own, so the quantities are numbers here
    // whatever form they had in the body.
    for (const Json& line : received) {
        Json& item = *byId((*order)["items"], textOf(line, "purchaseOrderLineId"));
        const double accepted = numberOf(line, "acceptedQuantity");
        // A fully rejected line changes neither the order nor the stock. It remains visible in the
        // stored receipt.
        if (accepted <= 0)
            continue;
        item["receivedQuantity"] = numberOf(item, "receivedQuantity") + accepted;
        const QString variantId = QString::fromStdString(textOf(item, "productId"));
        registeredStockVariant(server, workspace, scope.storeId, variantId);
        // Each accepted line is a stock change of its own, so goods spread over two bins make two
        // changes. The line's product id serves as the stock's variant id, and the optional before
        // the location is left empty because a receipt names only the bin the goods go into.
        const StockChange change{
            scope.storeId, variantId,
            std::nullopt,  QString::fromStdString(textOf(line, "stockLocationId")),
            accepted,      QStringLiteral("receipt"),
            note};
        if (auto refused = applyStockChange(workspace, change))
            return conflict("STOCK_CHANGE_REFUSED", *refused);
    }
    // Looks at all items of the order, not just those in this receipt. If 10 of one product and 5
    // of another were ordered and only the 10 arrive, the order is partially received.
    bool complete = true;
    bool any = false;
    for (const Json& item : (*order)["items"]) {
        // The allowance works in the other direction here: ten deliveries of 0.1 add up to
        // slightly less than 1, and without it the order would stay open for good.
        complete =
            complete && numberOf(item, "receivedQuantity") + 1e-9 >= numberOf(item, "quantity");
        any = any || numberOf(item, "receivedQuantity") > 0;
    }
    // If neither case applies, as when the first delivery is rejected in full, the order keeps its
    // status and can still take another receipt.
    if (complete)
        (*order)["status"] = "received";
    else if (any)
        (*order)["status"] = "partially_received";

    // The rejected quantities and their reasons are kept only here, in the receipt's lines; the
    // order knows just what was accepted.
    Json receipt = {{"id", utf8(freshRecordId())},
                    {"receiptNumber", receiptNumber},
                    {"purchaseOrderId", orderId->toStdString()},
                    {"warehouseId", warehouseId->toStdString()},
                    {"status", "posted"},
                    {"supplierDeliveryNote", nullptr},
                    {"receivedAt", nowWire()},
                    {"receivedBy", scope.userName.toStdString()},
                    {"notes", nullptr},
                    {"storeId", scope.storeId.toStdString()},
                    {"lines", received}};
    company["goodsReceipts"].push_back(receipt);
    return StandInReply::json(receiptOut(receipt), 201);
}

// The posting runs inside the callback handed to onceByKey together with the store and the key
// from the request's headers. Nothing is checked or written outside it, so onceByKey alone decides
// whether the posting runs.
StandInReply postReceipt(StandInServer& server, const CompanyScope& scope, Json& company,
                         const StandInRequest& request) {
    return onceByKey(server, scope.storeId, headerKey(request),
                     [&] { return postReceiptBody(server, scope, company, request.json()); });
}

// --- requisitions

StandInReply createRequisition(StandInServer&, const CompanyScope& scope, Json& company,
                               const StandInRequest& request) {
    // Follows the same pattern as createOrder: read all fields, refuse on the first fault, and
    // draw a number only when nothing can be refused any more.
    const std::optional<Json> body = request.json();
    if (!body || !body->is_object())
        return validationError(QStringLiteral("The body must be a JSON object."));
    const auto department = filledTextField(*body, "department");
    const auto costCenter = filledTextField(*body, "costCenter");
    const auto urgency = filledTextField(*body, "urgency");
    const auto requiredBy = dateField(*body, "requiredBy");
    const auto notes = optionalTextValue(*body, "notes");
    const auto items = body->find("items");
    if (!department || !costCenter || !urgency || !requiredBy || !notes || items == body->end() ||
        !items->is_array() || items->empty())
        return validationError(
            QStringLiteral("department, costCenter, urgency, requiredBy (YYYY-MM-DD) "
                           "and at least one item are required."));
    Json lines = Json::array();
    for (const Json& item : *items) {
        const auto productId = filledTextField(item, "productId");
        const auto quantity = decimalField(item, "quantity");
        const auto unitCost = decimalField(item, "estimatedUnitCost");
        const auto lineNotes = optionalTextValue(item, "notes");
        // The cost is an estimate and may be 0, the quantity may not. A line's notes may be
        // absent, but when present they must be text or null.
        if (!productId || !quantity || *quantity <= 0 || !unitCost || *unitCost < 0 || !lineNotes)
            return validationError(
                QStringLiteral("Each item needs a productId, a quantity above 0 and an "
                               "estimated unit cost of 0 or more."));
        lines.push_back({{"productId", productId->toStdString()},
                         {"quantity", *quantity},
                         {"estimatedUnitCost", *unitCost},
                         {"notes", *lineNotes}});
    }
    const std::string number = nextNumber(company, "PR", "requisitions", "requestNumber");
    // The three null fields are filled later: approval sets the time, rejection the reason, and
    // createOrder the id of the order made from this request. The requester is taken from the
    // scope and not from the body.
    Json requisition = {{"id", utf8(freshRecordId())},
                        {"requestNumber", number},
                        {"department", department->trimmed().toStdString()},
                        {"costCenter", costCenter->trimmed().toStdString()},
                        {"status", "draft"},
                        {"urgency", urgency->toStdString()},
                        {"requiredBy", dayWire(*requiredBy)},
                        {"notes", *notes},
                        {"requestedBy", scope.userName.toStdString()},
                        {"createdAt", nowWire()},
                        {"approvedAt", nullptr},
                        {"rejectionReason", nullptr},
                        {"purchaseOrderId", nullptr},
                        {"items", lines}};
    company["requisitions"].push_back(requisition);
    return StandInReply::json(requisitionOut(requisition), 201);
}

StandInReply requisitionAction(StandInServer&, const CompanyScope&, Json& company,
                               const StandInRequest& request) {
    // "approved" is the one status here from which createOrder can go on. Rejected and cancelled
    // requests have no way back, and "sourced" is set by createOrder alone.
    static const StatusMoves moves{
        {QStringLiteral("submit"), {{"draft"}, "pending_approval"}},
        {QStringLiteral("approve"), {{"pending_approval"}, "approved"}},
        {QStringLiteral("reject"), {{"pending_approval"}, "rejected"}},
        {QStringLiteral("cancel"), {{"draft", "pending_approval", "approved"}, "cancelled"}},
    };
    // Needed ahead of moveStatus, which accepts a missing reason for every action. As it comes
    // before the record is looked up, a rejection without a reason is a validation error even for
    // an unknown id.
    if (const std::optional<Json> body = request.json();
        body && textField(*body, "action") == QStringLiteral("reject") &&
        !filledTextField(*body, "reason"))
        return validationError(QStringLiteral("A rejection needs a reason."));
    const StatusRecord kind{"purchase request", "REQUISITION_NOT_FOUND",
                            "No such purchase request."};
    return moveStatus(
        company["requisitions"], request, kind, moves,
        [](Json& requisition, const QString& action, const Json& reason) {
            // Written to the copy that moveStatus holds, so the time is stored together with the
            // new status.
            if (action == u"approve")
                requisition["approvedAt"] = nowWire();
            if (action == u"reject")
                requisition["rejectionReason"] = reason;
            return true;
        },
        requisitionOut);
}

// --- bills and payments

double receivedValue(const Json& order) {
    // The worth of the goods accepted so far at the order's prices: 3 received at 12.50 give
    // 37.50, whatever the quantity ordered. Lines with nothing received add nothing.
    double value = 0;
    for (const Json& item : order.value("items", Json::array()))
        value += numberOf(item, "receivedQuantity") * numberOf(item, "unitCost");
    return value;
}

StandInReply createBill(StandInServer&, const CompanyScope&, Json& company,
                        const StandInRequest& request) {
    const std::optional<Json> body = request.json();
    if (!body || !body->is_object())
        return validationError(QStringLiteral("The body must be a JSON object."));
    const auto invoiceNumber = filledTextField(*body, "supplierInvoiceNumber");
    const auto supplierId = filledTextField(*body, "supplierId");
    const auto orderId = filledTextField(*body, "purchaseOrderId");
    const auto invoiceDate = dateField(*body, "invoiceDate");
    const auto currency = filledTextField(*body, "currencyCode");
    const auto notes = optionalTextValue(*body, "notes");
    std::map<const char*, double> amounts;
    // Each of the three amounts has to be sent, even when it is 0, and has to be a JSON string. A
    // JSON number such as 12.5 is refused here, although orders and requisitions leave the
    // accepted forms to decimalField.
    for (const char* key : {"subtotal", "taxAmount", "freightAmount"}) {
        const auto it = body->find(key);
        const auto value = decimalField(*body, key);
        if (it == body->end() || !it->is_string() || !value || *value < 0)
            return validationError(
                QStringLiteral("%1 must be decimal text of 0 or more.").arg(QLatin1String(key)));
        amounts[key] = *value;
    }
    if (!invoiceNumber || !supplierId || !orderId || !invoiceDate || !currency || !notes)
        return validationError(
            QStringLiteral("supplierInvoiceNumber, supplierId, purchaseOrderId, "
                           "invoiceDate (YYYY-MM-DD) and currencyCode are required."));
    if (!byId(company["suppliers"], supplierId->toStdString()))
        return validationError(QStringLiteral("The supplier does not exist."));
    const Json* order = byId(company["purchaseOrders"], orderId->toStdString());
    if (!order)
        return validationError(QStringLiteral("The purchase order does not exist."));
    // The order must belong to the supplier on the bill, otherwise the comparison with received
    // goods would say nothing about this supplier's invoice.
    if (textOf(*order, "supplierId") != supplierId->toStdString())
        return conflict("ORDER_OF_ANOTHER_SUPPLIER",
                        QStringLiteral("The purchase order belongs to another supplier."));
    if (textOf(*order, "currencyCode") != currency->toStdString())
        return validationError(QStringLiteral("The bill's currency differs from the order's."));
    // An invoice number has to be unique only within its supplier, because two suppliers may well
    // use the same one. The comparison is exact, including case.
    for (const Json& bill : company["bills"]) {
        if (textOf(bill, "supplierId") == supplierId->toStdString() &&
            textOf(bill, "supplierInvoiceNumber") == invoiceNumber->toStdString())
            return conflict("DUPLICATE_INVOICE",
                            QStringLiteral("This supplier invoice is recorded already."));
    }
    const double subtotal = amounts["subtotal"];
    // The total includes tax and freight and is what payments are measured against: 100 plus 19
    // plus 5 makes 124 to pay.
    const double total = subtotal + amounts["taxAmount"] + amounts["freightAmount"];
    const double receivedWorth = receivedValue(*order);
    // Only the subtotal is compared, as received goods are valued without tax or freight. With
    // 37.50 received, a subtotal of 37.50 is "matched" and 40.00 is "variance". A received worth
    // of 0 is "unmatched", which covers goods priced at 0 as well as no goods at all. The result
    // is stored once and does not follow later receipts.
    const char* match = receivedWorth == 0                            ? "unmatched"
                        : std::fabs(subtotal - receivedWorth) < kCent ? "matched"
                                                                      : "variance";
    // The due date counts from the invoice date with the days copied into the order, or 30 if the
    // order has none: an invoice of 2026-01-31 with 30 days is due on 2026-03-02. The paid amount
    // starts at 0 and is raised by createPayment.
    Json bill = {{"id", utf8(freshRecordId())},
                 {"billNumber", nextNumber(company, "BILL")},
                 {"supplierInvoiceNumber", invoiceNumber->toStdString()},
                 {"supplierId", supplierId->toStdString()},
                 {"purchaseOrderId", orderId->toStdString()},
                 {"invoiceDate", dayWire(*invoiceDate)},
                 {"dueDate", dayWire(invoiceDate->addDays(order->value("paymentDueDays", 30)))},
                 {"currencyCode", currency->toStdString()},
                 {"subtotal", subtotal},
                 {"taxAmount", amounts["taxAmount"]},
                 {"freightAmount", amounts["freightAmount"]},
                 {"totalAmount", total},
                 {"paidAmount", 0.0},
                 {"matchStatus", match},
                 {"status", "draft"},
                 {"notes", *notes}};
    company["bills"].push_back(bill);
    return StandInReply::json(billOut(bill), 201);
}

StandInReply billAction(StandInServer&, const CompanyScope&, Json& company,
                        const StandInRequest& request) {
    // Takes a bill as far as "approved", the first status in which createPayment accepts it.
    // "partially_paid" and "paid" follow from payments and cannot be reached by an action.
    static const StatusMoves moves{
        {QStringLiteral("submit"), {{"draft"}, "pending_approval"}},
        {QStringLiteral("approve"), {{"pending_approval"}, "approved"}},
    };
    const StatusRecord kind{"bill", "BILL_NOT_FOUND", "No such bill."};
    // The callback agrees to each move the table allows and stores nothing, so a reason sent with
    // the action is checked for its type and then dropped.
    return moveStatus(
        company["bills"], request, kind, moves,
        [](Json&, const QString&, const Json&) { return true; }, billOut);
}

// Works in two passes: the first checks all allocations and adds them up, the second changes the
// bills. A fault in the last allocation therefore leaves the bills named before it unpaid.
StandInReply createPayment(StandInServer&, const CompanyScope&, Json& company,
                           const StandInRequest& request) {
    const std::optional<Json> body = request.json();
    if (!body || !body->is_object())
        return validationError(QStringLiteral("The body must be a JSON object."));
    const auto supplierId = filledTextField(*body, "supplierId");
    const auto paymentDate = dateField(*body, "paymentDate");
    const auto method = filledTextField(*body, "method");
    const auto reference = optionalTextValue(*body, "reference");
    const auto allocations = body->find("allocations");
    if (!supplierId || !paymentDate || !method || !reference || allocations == body->end() ||
        !allocations->is_array() || allocations->empty())
        return validationError(
            QStringLiteral("supplierId, paymentDate (YYYY-MM-DD), method and at least "
                           "one allocation are required."));
    // Sums by bill, because one payment may allocate to the same bill more than once. The separate
    // entries are kept in stored as they were sent.
    std::map<std::string, double> byBill;
    Json stored = Json::array();
    double total = 0;
    for (const Json& allocation : *allocations) {
        const auto billId = filledTextField(allocation, "billId");
        const auto amountValue = allocation.find("amount");
        const auto amount = decimalField(allocation, "amount");
        if (!billId || amountValue == allocation.end() || !amountValue->is_string() || !amount ||
            *amount <= 0)
            return validationError(
                QStringLiteral("Each allocation needs a billId and an amount above 0 "
                               "as decimal text."));
        const Json* bill = byId(company["bills"], billId->toStdString());
        if (!bill)
            return validationError(QStringLiteral("The bill does not exist."));
        if (textOf(*bill, "supplierId") != supplierId->toStdString())
            return conflict("BILL_OF_ANOTHER_SUPPLIER",
                            QStringLiteral("The bill belongs to another supplier."));
        const std::string status = textOf(*bill, "status");
        // A partly paid bill can take further payments. A bill already "paid" is refused here,
        // before its open amount is looked at.
        if (status != "approved" && status != "partially_paid")
            return conflict("BILL_NOT_PAYABLE",
                            QStringLiteral("Only an approved bill can be paid."));
        byBill[billId->toStdString()] += *amount;
        // Uses the running sum for the bill and not just this allocation. With a total of 100 and
        // 40 paid, a first allocation of 30 makes 70 and passes; a second of 40 makes 110 and is
        // refused.
        if (numberOf(*bill, "paidAmount") + byBill[billId->toStdString()] >
            numberOf(*bill, "totalAmount") + kCent)
            return conflict("OVERPAYMENT",
                            QStringLiteral("The payment is more than the bill's open amount."));
        stored.push_back({{"billId", billId->toStdString()}, {"amount", *amount}});
        total += *amount;
    }
    for (const auto& [billId, amount] : byBill) {
        // The first pass has found each of these bills, so byId does not return null, and no bill
        // is added or removed in between.
        Json& bill = *byId(company["bills"], billId);
        const double paid = numberOf(bill, "paidAmount") + amount;
        bill["paidAmount"] = paid;
        // Counts as paid when less than the tolerance is open, or exactly that much: of 100, a
        // paid amount of 99.996 closes the bill, while 99.99 leaves it partly paid.
        bill["status"] = paid + kCent >= numberOf(bill, "totalAmount") ? "paid" : "partially_paid";
    }
    // The amount is the sum of the allocations and is not read from the body, so the two cannot
    // disagree. The payment is complete at once and has no workflow of its own.
    Json payment = {{"id", utf8(freshRecordId())},
                    {"paymentNumber", nextNumber(company, "PMT")},
                    {"supplierId", supplierId->toStdString()},
                    {"amount", total},
                    {"status", "completed"},
                    {"method", method->toStdString()},
                    {"paymentDate", dayWire(*paymentDate)},
                    {"reference", *reference},
                    {"allocations", stored}};
    company["payments"].push_back(payment);
    return StandInReply::json(paymentOut(payment), 201);
}

// --- routing

void scopedRoute(
    StandInServer& server, const char* method, const QString& path,
    std::function<StandInReply(StandInServer&, const CompanyScope&, Json&, const StandInRequest&)>
        handler) {
    // The handler stored in the server keeps this pointer, so it must not run after the server is
    // gone. The handler function is captured by value and outlives this call.
    StandInServer* srv = &server;
    server.route(QString::fromLatin1(method), kBase + path,
                 [srv, handler](const StandInRequest& request) {
                     // Worked out anew for each request. A refusal is returned as it stands,
                     // before any document is touched, so the handlers may rely on a scope with a
                     // company.
                     const auto scope = companyScopeOf(*srv, request);
                     if (const auto* refusal = std::get_if<StandInReply>(&scope))
                         return *refusal;
                     const CompanyScope& company = std::get<CompanyScope>(scope);
                     // The documents are fetched again for every request, so no reference into the
                     // workspace is kept from one request to the next.
                     return handler(*srv, company, procurementOf(*srv, company.companyId), request);
                 });
}

// Answers with the company's whole list, each entry passed through out. The lambda keeps the key
// as a bare pointer, so it has to be a string literal or other text that lasts as long as the
// route.
void listRoute(StandInServer& server, const QString& path, const char* key,
               std::function<Json(StandInServer&, const CompanyScope&, const Json&)> out) {
    scopedRoute(server, "GET", path,
                [key, out](StandInServer& srv, const CompanyScope& scope, Json& company,
                           const StandInRequest&) {
                    return StandInReply::json(listOut(
                        company[key], [&](const Json& entry) { return out(srv, scope, entry); }));
                });
}

} // namespace

// Returns a reference into the workspace, so changes made through it are changes to the stored
// state. It repairs the shape on each call; handlers depend on that when they index lists and
// counters without checking.
Json& procurementOf(StandInServer& server, const QString& companyId) {
    Json& workspace = server.state().workspace();
    if (!workspace.contains("procurement") || !workspace["procurement"].is_object())
        workspace["procurement"] = procurementSeed(QDate::currentDate());
    // The index operator creates the entry for a company not yet present. That entry is null at
    // first and becomes an object when the first list is put in, so a company without seeded data
    // starts with six empty lists and no counters.
    Json& company = workspace["procurement"][companyId.toStdString()];
    for (const char* list :
         {"suppliers", "purchaseOrders", "requisitions", "goodsReceipts", "bills", "payments"}) {
        if (!company.contains(list) || !company[list].is_array())
            company[list] = Json::array();
    }
    if (!company.contains("counters") || !company["counters"].is_object())
        company["counters"] = Json::object();
    return company;
}

// Fills in the seed at registration, but only when the key is missing, so documents already in the
// workspace are kept. procurementOf repeats the test on each call, and there it also replaces a
// value that is not an object.
void registerProcurementRoutes(StandInServer& server) {
    Json& workspace = server.state().workspace();
    if (!workspace.contains("procurement"))
        workspace["procurement"] = procurementSeed(QDate::currentDate());

    // The list goes through supplierOut, as single suppliers do, so the term's name is the current
    // one. This list needs the server and the scope for that lookup; the other lists ignore both.
    listRoute(server, QStringLiteral("/suppliers"), "suppliers",
              [](StandInServer& srv, const CompanyScope& scope, const Json& supplier) {
                  return supplierOut(srv.state().workspace(), scope.companyId, supplier);
              });
    scopedRoute(server, "POST", QStringLiteral("/suppliers"), createSupplier);
    scopedRoute(server, "PATCH", QStringLiteral("/suppliers/:id"), updateSupplier);
    scopedRoute(server, "PATCH", QStringLiteral("/suppliers/:id/status"), setSupplierStatus);

    listRoute(
        server, QStringLiteral("/purchase-orders"), "purchaseOrders",
        [](StandInServer&, const CompanyScope&, const Json& order) { return orderOut(order); });
    scopedRoute(server, "POST", QStringLiteral("/purchase-orders"), createOrder);
    scopedRoute(server, "POST", QStringLiteral("/purchase-orders/:id/actions"), orderAction);

    listRoute(server, QStringLiteral("/goods-receipts"), "goodsReceipts",
              [](StandInServer&, const CompanyScope&, const Json& receipt) {
                  return receiptOut(receipt);
              });
    // Receipts have no action route: a posted receipt is final here and is followed only by
    // further receipts for the same order.
    scopedRoute(server, "POST", QStringLiteral("/goods-receipts"), postReceipt);

    listRoute(server, QStringLiteral("/requisitions"), "requisitions",
              [](StandInServer&, const CompanyScope&, const Json& requisition) {
                  return requisitionOut(requisition);
              });
    scopedRoute(server, "POST", QStringLiteral("/requisitions"), createRequisition);
    scopedRoute(server, "POST", QStringLiteral("/requisitions/:id/actions"), requisitionAction);

    listRoute(server, QStringLiteral("/bills"), "bills",
              [](StandInServer&, const CompanyScope&, const Json& bill) { return billOut(bill); });
    scopedRoute(server, "POST", QStringLiteral("/bills"), createBill);
    scopedRoute(server, "POST", QStringLiteral("/bills/:id/actions"), billAction);

    listRoute(server, QStringLiteral("/payments"), "payments",
              [](StandInServer&, const CompanyScope&, const Json& payment) {
                  return paymentOut(payment);
              });
    scopedRoute(server, "POST", QStringLiteral("/payments"), createPayment);
}

// Lets other code of the program post a receipt without an HTTP request, with the key given
// directly instead of read from headers. It uses the same store, onceByKey and postReceiptBody as
// the route, so permission, bin and quantity checks apply here too. The caller supplies a finished
// scope, as companyScopeOf is not called.
StandInReply postGoodsReceipt(StandInServer& server, const CompanyScope& scope, const Json& body,
                              const QString& key) {
    Json& company = procurementOf(server, scope.companyId);
    return onceByKey(server, scope.storeId, key,
                     [&] { return postReceiptBody(server, scope, company, body); });
}

} // namespace kiv::standin
