/*
 * Builds the starting procurement data of the demo as JSON: payment terms per company, and per
 * company a document with suppliers, purchase orders, requisitions, goods receipts, bills,
 * payments and number counters. Small helpers turn serial numbers into fixed ids, so records refer
 * to each other by calling the same helper with the same serial. Dates are offsets from the day
 * passed in, so late and upcoming documents stay late and upcoming whenever the seed is built,
 * while ids and document numbers never change. Nothing here computes totals or checks links:
 * quantities, statuses, bills and payments agree only because their literals were chosen to, so a
 * change to one record usually needs a change in others.
 */
#include "standin/ProcurementSeed.h"

#include "standin/DemoSeed.h"
#include "standin/WireFields.h"

#include <QDateTime>
#include <QTime>

#include <cmath>
#include <iterator>
#include <string>

namespace kiv::standin {

namespace {

// The central, returns and backroom warehouses appear on retail orders; the north one appears only
// on the wholesale order.
const char* const kCentralWarehouse = "e1000000-0000-4000-8000-000000000001";
const char* const kNorthWarehouse = "e1000000-0000-4000-8000-000000000009";
const char* const kReturnsWarehouse = "e1000000-0000-4000-8000-000000000002";
const char* const kBackroomWarehouse = "e1000000-0000-4000-8000-000000000003";
// Orders placed before the fixed ones below, numbered from PO-2026-0005.
constexpr int kEarlierOrders = 32;
// Serials of Central Store products among the newest hundred, which the client loads.
constexpr int kOrderedProducts[] = {1,  2,  3,  6,  9,  10, 12, 13, 16, 17, 19, 20, 23,
                                    24, 27, 30, 33, 34, 37, 40, 41, 43, 44, 47, 48, 50};

// Fills the prefix and a zero-padded, twelve-digit decimal serial into a UUID-shaped string, so
// id("a6000000", 7) gives "a6000000-0000-4000-8000-000000000007". The prefix must have eight
// characters to keep that shape. The same arguments give the same id on every run, which is what
// lets records be linked without looking each other up.
std::string id(const char* prefix, int n) {
    return QStringLiteral("%1-0000-4000-8000-%2")
        .arg(QLatin1String(prefix))
        .arg(n, 12, 10, QLatin1Char('0'))
        .toStdString();
}
// A product of the demo catalog by its serial there: Central Store's, or North Depot's.
std::string product(int serial, int storeIndex = 1) {
    // A store index other than 1 selects the second prefix; the wholesale order passes 3.
    return id(storeIndex == 1 ? "a9100000" : "a9300000", serial);
}
// Suppliers, terms, orders and order lines each have a prefix of their own, so supplier(1) and
// order(1) differ. Within one kind the serials are shared by both companies, which is why the
// wholesale records start at 11.
std::string supplier(int n) {
    return id("5a000000", n);
}
std::string term(int n) {
    return id("7e000000", n);
}
std::string order(int n) {
    return id("a6000000", n);
}
// Line serials must be unique over all orders, not just within one. The fixed orders use serials
// up to 111 and the generated ones start at 1120.
std::string lineId(int n) {
    return id("a7000000", n);
}

// A moment on the given day, as the service writes times.
std::string at(const QDate& day, int hour) {
    // The time is built in UTC, so the literal Z at the end is true and no local offset shifts the
    // day. Hour 9 gives a time ending in "T09:00:00.000Z".
    return QDateTime(day, QTime(hour, 0), Qt::UTC)
        .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"))
        .toStdString();
}

// A term without an early-payment discount passes null for both discount values and gets JSON
// nulls. The percentage is written as a string ("2.0") but the days as a number (10), and
// orderJson repeats the same two types.
Json termJson(int n, const char* code, const char* name, int dueDays, const char* discount,
              Json discountDays, bool systemDefault, int sortOrder) {
    return {{"id", term(n)},
            {"code", code},
            {"displayName", name},
            {"dueDays", dueDays},
            {"discountPercent", discount ? Json(discount) : Json()},
            {"discountDays", discountDays},
            {"isActive", true},
            {"isSystemDefault", systemDefault},
            {"sortOrder", sortOrder}};
}

// The term id is a Json value so that a supplier can have null instead of a default term. Orders
// do not read this default; each names its own term.
Json supplierJson(int n, const char* name, const char* contact, const char* email,
                  const char* phone, const char* address, Json termId, const char* status) {
    return {{"id", supplier(n)},
            {"name", name},
            {"contactName", contact},
            {"email", email},
            {"phone", phone},
            {"address", address},
            {"defaultPaymentTermId", termId},
            {"status", status}};
}

// The product is looked up under the first store's prefix, so an order for another store has to
// replace productId afterwards, as the wholesale order does. The received quantity is taken as
// given and should stay between 0 and the quantity.
Json item(int lineNo, int productNo, double quantity, double unitCost, double received) {
    return {{"id", lineId(lineNo)},
            {"productId", product(productNo)},
            {"quantity", quantity},
            {"unitCost", unitCost},
            {"receivedQuantity", received}};
}

// The part of a payment term that an order copies. The serial must be that of a row in
// paymentTermSeed, and name and days must equal that row, because nothing compares them.
struct Term {
    int n;
    const char* name;
    int dueDays;
};

// Writes the order with its payment term spelled out beside the term's id, so a reader needs no
// lookup. The discount is not part of Term: it is filled in for serial 5 alone and repeats that
// row's 2.0 percent within 10 days, so a second discounted term would need a change here too.
// Currency starts as USD and sourceRequestId as null; callers overwrite them where an order
// differs. A null warehouse pointer becomes a JSON null, and createdAt is 09:00 UTC on the given
// day.
Json orderJson(int n, const char* number, int supplierNo, const char* status, const Term& t,
               const QDate& expected, const QDate& created, Json items, const char* warehouse,
               Json notes = Json()) {
    return {{"id", order(n)},
            {"orderNumber", number},
            {"supplierId", supplier(supplierNo)},
            {"items", std::move(items)},
            {"status", status},
            {"expectedDelivery", dayWire(expected)},
            {"currencyCode", "USD"},
            {"warehouseId", warehouse ? Json(warehouse) : Json()},
            {"paymentTermId", term(t.n)},
            {"notes", std::move(notes)},
            {"sourceRequestId", nullptr},
            {"createdAt", at(created, 9)},
            {"paymentTermName", t.name},
            {"paymentDueDays", t.dueDays},
            {"paymentDiscountPercent", t.n == 5 ? Json("2.0") : Json()},
            {"paymentDiscountDays", t.n == 5 ? Json(10) : Json()}};
}

// Unlike an order line, a requisition line has no id and no received quantity, and its cost is
// only an estimate.
Json requisitionLine(int productNo, double quantity, double unitCost, Json notes = Json()) {
    return {{"productId", product(productNo)},
            {"quantity", quantity},
            {"estimatedUnitCost", unitCost},
            {"notes", std::move(notes)}};
}

} // namespace

// Returns an object keyed by company id, each holding that company's list of terms. Exactly one
// term per company is marked as the system default, "Net 30" in both.
Json paymentTermSeed() {
    Json terms = Json::object();
    terms[kRetailCompanyId] = Json::array({
        termJson(1, "DUE", "Due on receipt", 0, nullptr, nullptr, false, 10),
        termJson(2, "NET15", "Net 15", 15, nullptr, nullptr, false, 20),
        termJson(3, "NET30", "Net 30", 30, nullptr, nullptr, true, 30),
        termJson(4, "NET60", "Net 60", 60, nullptr, nullptr, false, 40),
        termJson(5, "2-10-NET30", "2/10 Net 30", 30, "2.0", 10, false, 50),
    });
    // Serials 11 and 12 keep these ids apart from the retail terms 1 to 5, even though the code
    // "NET30" occurs in both companies.
    terms[kWholesaleCompanyId] = Json::array({
        termJson(11, "NET30", "Net 30", 30, nullptr, nullptr, true, 10),
        termJson(12, "NET45", "Net 45", 45, nullptr, nullptr, false, 20),
    });
    return terms;
}

// Builds the retail document first, then the wholesale one, and returns both keyed by company id.
// Within retail the orders come first, since requisitions, receipts, bills and payments refer to
// them by serial.
Json procurementSeed(const QDate& today) {
    // These repeat serial, name and days of the retail rows in paymentTermSeed and have to be
    // changed together with them.
    const Term net15{2, "Net 15", 15};
    const Term net30{3, "Net 30", 30};
    const Term net60{4, "Net 60", 60};
    const Term early{5, "2/10 Net 30", 30};

    Json retail = Json::object();
    // The five suppliers cover the statuses active, blocked and archived; the archived one also
    // has no default payment term.
    retail["suppliers"] = Json::array({
        supplierJson(1, "Northwind Supplies", "Maria Anders", "orders@northwind.example",
                     "+1 555 0101", "12 Harbour Road, Portland, OR", term(3), "active"),
        supplierJson(2, "Contoso Electronics", "Diego Ramos", "sales@contoso.example",
                     "+1 555 0142", "400 Circuit Avenue, San Jose, CA", term(5), "active"),
        supplierJson(3, "Fabrikam Office Goods", "Priya Natarajan", "accounts@fabrikam.example",
                     "+1 555 0177", "9 Mill Street, Columbus, OH", term(4), "active"),
        supplierJson(4, "Litware Packaging", "Tom Becker", "hello@litware.example", "+1 555 0190",
                     "77 Dock Lane, Newark, NJ", term(2), "blocked"),
        supplierJson(5, "Adventure Works Cables", "", "", "", "", nullptr, "archived"),
    });
    // Written in rising order number, because the list is reversed further down. The serial passed
    // first is only the id and does not follow the number: PO-2026-0042 is order(1). Received
    // quantities fit the statuses: PO-2026-0042 has 20 of 50 and 10 of 10 and is therefore
    // partially received, while draft, pending, approved, sent and cancelled orders have received
    // nothing.
    retail["purchaseOrders"] = Json::array({
        orderJson(7, "PO-2026-0037", 3, "received", net60, today.addDays(-48), today.addDays(-60),
                  Json::array({item(71, 3, 200, 4.25, 200)}), kCentralWarehouse),
        orderJson(8, "PO-2026-0038", 4, "cancelled", net15, today.addDays(-30), today.addDays(-41),
                  Json::array({item(81, 23, 40, 12.5, 0)}), kCentralWarehouse,
                  "Supplier could not deliver before the promotion."),
        orderJson(9, "PO-2026-0039", 1, "received", net30, today.addDays(-20), today.addDays(-28),
                  Json::array({item(91, 1, 100, 3.2, 100), item(92, 2, 25, 14.0, 25)}),
                  kCentralWarehouse),
        orderJson(2, "PO-2026-0040", 2, "draft", early, today.addDays(21), today.addDays(-1),
                  Json::array({item(21, 12, 30, 6.75, 0), item(22, 9, 12, 24.9, 0)}),
                  kCentralWarehouse),
        orderJson(3, "PO-2026-0041", 1, "pending_approval", net30, today.addDays(14),
                  today.addDays(-2), Json::array({item(31, 2, 40, 13.5, 0)}), kCentralWarehouse),
        orderJson(1, "PO-2026-0042", 1, "partially_received", net30, today.addDays(-3),
                  today.addDays(-12),
                  Json::array({item(1, 1, 50, 3.2, 20), item(2, 2, 10, 14.0, 10)}),
                  kCentralWarehouse),
        orderJson(4, "PO-2026-0043", 3, "approved", net60, today.addDays(10), today.addDays(-4),
                  Json::array({item(41, 3, 150, 4.25, 0)}), kCentralWarehouse),
        orderJson(5, "PO-2026-0044", 2, "sent", early, today.addDays(4), today.addDays(-6),
                  Json::array({item(51, 9, 20, 24.9, 0), item(52, 12, 60, 6.75, 0),
                               item(53, 23, 15, 18.0, 0)}),
                  kCentralWarehouse),
    });
    // The store's earlier orders, mostly received; a few still open, late or cancelled.
    const Term terms[] = {net30, net15, net60, early};
    // Picked by k % 4, so the central warehouse, listed twice, gets about half of the generated
    // orders.
    const char* const warehouses[] = {kCentralWarehouse, kCentralWarehouse, kReturnsWarehouse,
                                      kBackroomWarehouse};
    // Chosen by the position of order and line, not by product, so one product can have different
    // unit costs in different orders.
    const double costs[] = {3.2, 14.0, 4.25, 24.9, 6.75, 18.0, 12.5, 42.0, 7.8, 95.0};
    Json earlier = Json::array();
    // Every value in this loop is worked out from k without random numbers, so each run gives the
    // same orders. The count has little room to grow: a 33rd order would be numbered PO-2026-0037,
    // which a fixed order already has.
    for (int k = 0; k < kEarlierOrders; ++k) {
        // Order serials run from 12 to 43, clear of the fixed orders 1 to 9 and the wholesale
        // order 11.
        const int n = 12 + k;
        // Falls from 200 days for the first order to 45 for the last, in steps of five.
        const int age = 200 - k * 5; // days since the order was placed
        // For k below 32 the tests do not overlap: 4, 15 and 26 are cancelled, 28 and 30 are sent,
        // 29, 31, 9 and 22 are partially received, and the other 23 are received.
        const std::string status = k % 11 == 4   ? "cancelled"
                                   : k >= 28     ? (k % 2 ? "partially_received" : "sent")
                                   : k % 13 == 9 ? "partially_received"
                                                 : "received";
        const bool open = status == "sent" || status == "partially_received";
        Json items = Json::array();
        // One to four lines, which fit the ten line serials that each order has below.
        const int lineCount = 1 + k % 4;
        for (int l = 0; l < lineCount; ++l) {
            // With 26 products in the table, line offsets 0, 11, 22 and 33 land on different
            // entries, so no order lists a product twice. The step of 7 shares no factor with 26,
            // so the first lines go through the whole table before repeating. For k = 3 the
            // indexes are 21, 6, 17 and 2, giving products 43, 12, 34 and 3.
            const int serial =
                kOrderedProducts[size_t(k * 7 + l * 11) % std::size(kOrderedProducts)];
            // Multiples of ten from 10 to 90, with a half added to the first line of every fifth
            // order so that fractional quantities occur too: k = 3 starts with 40.5.
            const double quantity =
                double(10 * (1 + (k + l) % 9)) + (k % 5 == 3 && l == 0 ? 0.5 : 0);
            // A received order has its full quantity on each line. A partially received one has
            // half of its first line, rounded down, and nothing on the others: k = 22 orders 50,
            // 60 and 70 and has received 25, 0 and 0. Sent and cancelled orders stay at 0.
            const double received = status == "received" ? quantity
                                    : status == "partially_received" && l == 0
                                        ? std::floor(quantity / 2)
                                        : 0;
            // Ten serials are set aside per order, so order 12 uses 1120 onwards and order 13
            // starts at 1130.
            items.push_back(item(1000 + n * 10 + l, serial, quantity,
                                 costs[size_t(k + l) % std::size(costs)], received));
        }
        const QDate created = today.addDays(-age);
        // An open order is due around today whatever its age: k = 9 and k = 30 were due two days
        // ago and are late, the others are due in 4 to 7 days. A closed order gets twelve days
        // after its creation, which is in the past for all of them.
        const QDate expected =
            open ? today.addDays(k % 3 == 0 ? -2 : 3 + k % 5) : created.addDays(12);
        // Padded to four digits, from 0005 for k = 0 to 0036 for k = 31, just before the first
        // fixed order.
        const std::string number =
            QStringLiteral("PO-2026-%1").arg(5 + k, 4, 10, QLatin1Char('0')).toStdString();
        // Supplier, term and warehouse all follow k % 4 and so come in fixed combinations. The
        // exception is k = 17, PO-2026-0022, which has no warehouse, so that a null warehouseId
        // also occurs in the data.
        earlier.push_back(orderJson(n, number.c_str(), 1 + k % 4, status.c_str(), terms[k % 4],
                                    expected, created, std::move(items),
                                    k == 17 ? nullptr : warehouses[k % 4]));
    }
    // Listed newest first, as the service lists them.
    Json listed = Json::array();
    // Reversing the fixed orders and then the generated ones makes the numbers fall from 0044 to
    // 0037 and on from 0036 to 0005. Both loops must finish before the assignment below replaces
    // the array that the first one reads.
    for (auto it = retail["purchaseOrders"].rbegin(); it != retail["purchaseOrders"].rend(); ++it)
        listed.push_back(*it);
    for (auto it = earlier.rbegin(); it != earlier.rend(); ++it)
        listed.push_back(*it);
    retail["purchaseOrders"] = std::move(listed);
    // Completes the link between order 5 and the first requisition, which names that order in
    // purchaseOrderId. Searching by id keeps this independent of the order's place in the list.
    for (Json& existing : retail["purchaseOrders"]) {
        if (existing["id"] == order(5))
            existing["sourceRequestId"] = id("a8000000", 1);
    }
    // One requisition for each status. The optional fields follow the status: approvedAt is set
    // only for the approved and the sourced one, rejectionReason only for the rejected one and
    // purchaseOrderId only for the sourced one, whose two lines match the first two of order 5.
    retail["requisitions"] = Json::array({
        {{"id", id("a8000000", 1)},
         {"requestNumber", "PR-2026-0010"},
         {"department", "Sales floor"},
         {"costCenter", "CC-110"},
         {"status", "sourced"},
         {"urgency", "High"},
         {"requiredBy", dayWire(today.addDays(4))},
         {"notes", "Restock before the back-to-school weekend."},
         {"requestedBy", "Demo User"},
         {"createdAt", at(today.addDays(-9), 10)},
         {"approvedAt", at(today.addDays(-7), 15)},
         {"rejectionReason", nullptr},
         {"purchaseOrderId", order(5)},
         {"items", Json::array({requisitionLine(9, 20, 24.9), requisitionLine(12, 60, 6.75)})}},
        {{"id", id("a8000000", 2)},
         {"requestNumber", "PR-2026-0011"},
         {"department", "Marketing"},
         {"costCenter", "CC-300"},
         {"status", "rejected"},
         {"urgency", "Low"},
         {"requiredBy", dayWire(today.addDays(-2))},
         {"notes", nullptr},
         {"requestedBy", "Demo User"},
         {"createdAt", at(today.addDays(-14), 11)},
         {"approvedAt", nullptr},
         {"rejectionReason", "Covered by the existing display stock."},
         {"purchaseOrderId", nullptr},
         {"items", Json::array({requisitionLine(23, 10, 18.0)})}},
        {{"id", id("a8000000", 3)},
         {"requestNumber", "PR-2026-0012"},
         {"department", "Back office"},
         {"costCenter", "CC-200"},
         {"status", "approved"},
         {"urgency", "Normal"},
         {"requiredBy", dayWire(today.addDays(12))},
         {"notes", "Printer paper and cables for the new desks."},
         {"requestedBy", "Demo User"},
         {"createdAt", at(today.addDays(-3), 9)},
         {"approvedAt", at(today.addDays(-1), 16)},
         {"rejectionReason", nullptr},
         {"purchaseOrderId", nullptr},
         {"items",
          Json::array({requisitionLine(3, 40, 4.25), requisitionLine(1, 25, 3.2, "Black, 1 m")})}},
        {{"id", id("a8000000", 4)},
         {"requestNumber", "PR-2026-0013"},
         {"department", "Sales floor"},
         {"costCenter", "CC-110"},
         {"status", "pending_approval"},
         {"urgency", "High"},
         {"requiredBy", dayWire(today.addDays(7))},
         {"notes", nullptr},
         {"requestedBy", "Demo User"},
         {"createdAt", at(today.addDays(-1), 14)},
         {"approvedAt", nullptr},
         {"rejectionReason", nullptr},
         {"purchaseOrderId", nullptr},
         {"items", Json::array({requisitionLine(2, 30, 13.5)})}},
        {{"id", id("a8000000", 5)},
         {"requestNumber", "PR-2026-0014"},
         {"department", "Warehouse"},
         {"costCenter", "CC-400"},
         {"status", "draft"},
         {"urgency", "Normal"},
         {"requiredBy", dayWire(today.addDays(20))},
         {"notes", nullptr},
         {"requestedBy", "Demo User"},
         {"createdAt", at(today, 8)},
         {"approvedAt", nullptr},
         {"rejectionReason", nullptr},
         {"purchaseOrderId", nullptr},
         {"items", Json::array({requisitionLine(23, 8, 18.0)})}},
    });
    // Each fixed retail order with received goods has one receipt here: orders 7, 9 and 1. A
    // receipt holds no quantities; what was received is recorded in the order's lines.
    retail["goodsReceipts"] = Json::array({
        {{"id", id("a9000000", 1)},
         {"receiptNumber", "GR-2026-0031"},
         {"purchaseOrderId", order(7)},
         {"warehouseId", kCentralWarehouse},
         {"status", "posted"},
         {"supplierDeliveryNote", "FAB-DN-88412"},
         {"receivedAt", at(today.addDays(-47), 11)},
         {"receivedBy", "Demo User"},
         {"notes", nullptr}},
        {{"id", id("a9000000", 2)},
         {"receiptNumber", "GR-2026-0032"},
         {"purchaseOrderId", order(9)},
         {"warehouseId", kCentralWarehouse},
         {"status", "posted"},
         {"supplierDeliveryNote", nullptr},
         {"receivedAt", at(today.addDays(-19), 13)},
         {"receivedBy", "Demo User"},
         {"notes", "Two cartons re-taped, contents fine."}},
        {{"id", id("a9000000", 3)},
         {"receiptNumber", "GR-2026-0033"},
         {"purchaseOrderId", order(1)},
         {"warehouseId", kCentralWarehouse},
         {"status", "posted"},
         {"supplierDeliveryNote", "NW-55102"},
         {"receivedAt", at(today.addDays(-2), 10)},
         {"receivedBy", "Demo User"},
         {"notes", nullptr}},
    });
    // Totals follow the orders: PO-0037 850.00, PO-0039 670.00, PO-0042 in part.
    retail["bills"] = Json::array({
        {{"id", id("aa000000", 1)},
         {"billNumber", "BILL-2026-0006"},
         {"supplierInvoiceNumber", "NW-INV-20931"},
         {"supplierId", supplier(1)},
         {"purchaseOrderId", order(9)},
         {"invoiceDate", dayWire(today.addDays(-19))},
         {"dueDate", dayWire(today.addDays(11))},
         {"currencyCode", "USD"},
         {"subtotal", 670.0},
         {"taxAmount", 0.0},
         {"freightAmount", 0.0},
         {"totalAmount", 670.0},
         {"paidAmount", 670.0},
         {"matchStatus", "matched"},
         {"status", "paid"}},
        {{"id", id("aa000000", 2)},
         {"billNumber", "BILL-2026-0007"},
         {"supplierInvoiceNumber", "FAB-77120"},
         {"supplierId", supplier(3)},
         {"purchaseOrderId", order(7)},
         {"invoiceDate", dayWire(today.addDays(-65))},
         {"dueDate", dayWire(today.addDays(-5))},
         {"currencyCode", "USD"},
         {"subtotal", 850.0},
         {"taxAmount", 68.0},
         {"freightAmount", 25.0},
         {"totalAmount", 943.0},
         {"paidAmount", 500.0},
         {"matchStatus", "variance"},
         {"status", "partially_paid"}},
        {{"id", id("aa000000", 3)},
         {"billNumber", "BILL-2026-0008"},
         {"supplierInvoiceNumber", "NW-INV-21077"},
         {"supplierId", supplier(1)},
         {"purchaseOrderId", order(1)},
         {"invoiceDate", dayWire(today.addDays(-2))},
         {"dueDate", dayWire(today.addDays(28))},
         {"currencyCode", "USD"},
         {"subtotal", 204.0},
         {"taxAmount", 16.32},
         {"freightAmount", 0.0},
         {"totalAmount", 220.32},
         {"paidAmount", 0.0},
         {"matchStatus", "partial"},
         {"status", "pending_approval"}},
        {{"id", id("aa000000", 4)},
         {"billNumber", "BILL-2026-0009"},
         {"supplierInvoiceNumber", "CT-2026-4410"},
         {"supplierId", supplier(2)},
         {"purchaseOrderId", order(5)},
         {"invoiceDate", dayWire(today.addDays(-1))},
         {"dueDate", dayWire(today.addDays(29))},
         {"currencyCode", "USD"},
         {"subtotal", 1173.0},
         {"taxAmount", 93.84},
         {"freightAmount", 40.0},
         {"totalAmount", 1306.84},
         {"paidAmount", 0.0},
         {"matchStatus", "unmatched"},
         {"status", "draft"}},
        {{"id", id("aa000000", 5)},
         {"billNumber", "BILL-2026-0010"},
         {"supplierInvoiceNumber", "FAB-77388"},
         {"supplierId", supplier(3)},
         {"purchaseOrderId", order(7)},
         {"invoiceDate", dayWire(today.addDays(-63))},
         {"dueDate", dayWire(today.addDays(-3))},
         {"currencyCode", "USD"},
         {"subtotal", 120.0},
         {"taxAmount", 9.6},
         {"freightAmount", 0.0},
         {"totalAmount", 129.6},
         {"paidAmount", 0.0},
         {"matchStatus", "variance"},
         {"status", "approved"}},
    });
    // The allocations of a payment add up to its amount and equal the paidAmount of the bill they
    // name. The first settles its bill of 670 in full; the second pays 500 of 943, which leaves
    // 443 open and the bill partially paid.
    retail["payments"] = Json::array({
        {{"id", id("ab000000", 1)},
         {"paymentNumber", "PMT-2026-0004"},
         {"supplierId", supplier(1)},
         {"amount", 670.0},
         {"status", "completed"},
         {"method", "Bank Transfer"},
         {"paymentDate", dayWire(today.addDays(-4))},
         {"reference", "TRX-REF-88291"},
         {"allocations", Json::array({{{"billId", id("aa000000", 1)}, {"amount", 670.0}}})}},
        {{"id", id("ab000000", 2)},
         {"paymentNumber", "PMT-2026-0005"},
         {"supplierId", supplier(3)},
         {"amount", 500.0},
         {"status", "completed"},
         {"method", "Cheque"},
         {"paymentDate", dayWire(today.addDays(-30))},
         {"reference", nullptr},
         {"allocations", Json::array({{{"billId", id("aa000000", 2)}, {"amount", 500.0}}})}},
    });
    // Each counter equals the highest number used above in its series, such as 44 for
    // PO-2026-0044. A record added with a higher number needs its counter raised as well.
    retail["counters"] = {{"PO", 44}, {"PR", 14}, {"GR", 33}, {"BILL", 10}, {"PMT", 5}};

    Json wholesale = Json::object();
    wholesale["suppliers"] = Json::array({
        supplierJson(11, "Tailspin Distribution", "Lena Fischer", "einkauf@tailspin.example",
                     "+49 30 5550 120", "Lagerstrasse 4, Berlin", term(11), "active"),
        supplierJson(12, "Wingtip Wholesale", "Marco Bianchi", "ordini@wingtip.example",
                     "+39 02 5550 188", "Via Porto 18, Milano", term(12), "active"),
    });
    // The term is given inline because the constants above belong to the retail company; its
    // values repeat the wholesale row with serial 11.
    Json northOrder =
        orderJson(11, "PO-2026-0107", 11, "sent", {11, "Net 30", 30}, today.addDays(6),
                  today.addDays(-3), Json::array({item(111, 3, 500, 3.9, 0)}), kNorthWarehouse);
    // The helpers write USD and a product of the first store, so both are replaced here before the
    // order is stored.
    northOrder["currencyCode"] = "EUR";
    northOrder["items"][0]["productId"] = product(3, 3);
    wholesale["purchaseOrders"] = Json::array({northOrder});
    // The empty lists are written out so that this document has the same keys as the retail one.
    wholesale["requisitions"] = Json::array();
    wholesale["goodsReceipts"] = Json::array();
    wholesale["bills"] = Json::array();
    wholesale["payments"] = Json::array();
    // Only the order series has been used, so the other counters are zero.
    wholesale["counters"] = {{"PO", 107}, {"PR", 0}, {"GR", 0}, {"BILL", 0}, {"PMT", 0}};

    Json seed = Json::object();
    seed[kRetailCompanyId] = std::move(retail);
    seed[kWholesaleCompanyId] = std::move(wholesale);
    return seed;
}

} // namespace kiv::standin
