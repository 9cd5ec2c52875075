/*
 * Fills a workspace with many rows by copying one seeded row per list and giving the copies new
 * ids, numbers and texts. seedBulkRows() runs four area functions, which pick a model row with
 * firstWhere() or firstIn() and hand it to appendCopies() with a function that varies each copy.
 * All rows are numbered from 1, and ids come from a prefix per list plus that number, which lets
 * rows of different lists refer to each other by calculation. The catalog has to be in the
 * workspace beforehand, and a workspace should be filled once, since a second run would hand out
 * the same ids.
 */
#include "standin/BulkSeed.h"

#include "standin/DemoSeed.h"

#include <QString>

#include <functional>
#include <string>

namespace kiv::standin {

namespace {

// The three ids belong together: warehouseOf() in the catalog code gives this store this same
// warehouse, and the bulk balances are placed in this bin. Change one and the others have to
// follow.
const std::string kBulkStore = "c1000000-0000-4000-8000-000000000001";
const std::string kBulkWarehouse = "e1000000-0000-4000-8000-000000000001";
const std::string kBulkBin = "f1000000-0000-4000-8000-000000000001";

// Ids of their own per list: "<prefix>-0000-4000-8000-<n>".
std::string bulkId(const char* prefix, int n) {
    // The number is padded to twelve digits: prefix "f9000000" and 42 give
    // "f9000000-0000-4000-8000-000000000042". The prefix must differ between lists, as the number
    // alone repeats in each of them.
    return QStringLiteral("%1-0000-4000-8000-%2")
        .arg(QString::fromLatin1(prefix))
        .arg(n, 12, 10, QLatin1Char('0'))
        .toStdString();
}

// "<stem> 00042", filled with words to length characters when length is above its own.
std::string bulkName(const char* stem, int n, int length) {
    std::string name = QStringLiteral("%1 %2")
                           .arg(QLatin1String(stem))
                           .arg(n, 5, 10, QLatin1Char('0'))
                           .toStdString();
    static const char* const words[] = {" Northwind", " Harbour",  " Distribution", " Company",
                                        " Limited",   " Westside", " Logistics",    " Holdings"};
    // Adds whole words until the text is long enough and starts over after the eighth. "Customer"
    // with 42 and length 20 goes from "Customer 00042" (14 characters) to "Customer 00042
    // Northwind" (24). A length of 0 never enters the loop.
    for (std::size_t w = 0; int(name.size()) < length; ++w)
        name += words[w % std::size(words)];
    // Cuts the last word to fit, so the example ends as "Customer 00042 North". A length shorter
    // than the stem and number cuts into those too, and names may then be equal. The words and
    // stems are ASCII, so cutting by bytes cannot split a character.
    if (length > 0 && int(name.size()) > length)
        name.resize(std::size_t(length));
    return name;
}

// Gives the first match in list order. As copies are appended at the end, that is a seeded row.
// The pointer leads into the list and is good only until the list grows.
const Json* firstWhere(const Json& list, const std::function<bool(const Json&)>& wanted) {
    // Callers index the workspace with keys that may be missing, which yields a null instead of an
    // array; it ends here as "no model" and the list is skipped.
    if (!list.is_array())
        return nullptr;
    for (const Json& row : list) {
        if (row.is_object() && wanted(row))
            return &row;
    }
    return nullptr;
}

const Json* firstIn(const Json& list) {
    return firstWhere(list, [](const Json&) { return true; });
}

// Appends count copies of model to list, each changed by vary(copy, n) with n from 1; 1 when
// it did, 0 when there was no model.
int appendCopies(Json& list, const Json* model, int count,
                 const std::function<void(Json&, int)>& vary) {
    if (!model || !list.is_array())
        return 0;
    // The model usually lies in the list being extended, and push_back may move the elements, so
    // it is copied before the first append.
    const Json copyOf = *model;
    for (int n = 1; n <= count; ++n) {
        Json row = copyOf;
        vary(row, n);
        list.push_back(std::move(row));
    }
    return 1;
}

// Gives each entry of a row's list (order items, dispatch lines) an id of its own.
void renumber(Json& row, const char* key, const char* prefix, int n) {
    if (!row.contains(key) || !row[key].is_array())
        return;
    // Each row has a block of ten numbers: row 3 gives its entries 30, 31, 32 and so on. Ids stay
    // distinct across rows as long as a row has at most ten entries.
    int line = 0;
    for (Json& entry : row[key]) {
        if (entry.is_object() && entry.contains("id"))
            entry["id"] = bulkId(prefix, n * 10 + line++);
    }
}

// The empty default makes a row without a "store_id" count as belonging elsewhere.
bool inCentralStore(const Json& row) {
    return row.value("store_id", "") == kBulkStore;
}

// Like its siblings below, adds to filled the number of lists it extended, not the number of rows.
void seedWarehouseRows(Json& workspace, int count, int length, int& filled) {
    Json& area = workspace["warehouse"];
    if (!area.is_object())
        return;
    filled += appendCopies(
        area["locations"],
        firstWhere(area["locations"],
                   [](const Json& bin) { return bin.value("warehouse_id", "") == kBulkWarehouse; }),
        count, [length](Json& bin, int n) {
            static const char* const statuses[] = {"active", "active", "blocked", "maintenance",
                                                   "restricted"};
            bin["id"] = bulkId("f9000000", n);
            bin["code"] = bulkName("BULK", n, length);
            // Cycles through five slots, two of them active: rows 1 to 5 become active, blocked,
            // maintenance, restricted, active.
            bin["status"] = statuses[n % std::size(statuses)];
            bin["item_count"] = double(n % 400);
            bin["pick_sequence"] = 10000 + n;
            // Not placed: the map gives it a slot.
            bin["map_x"] = 0;
            bin["map_y"] = 0;
        });
    filled += appendCopies(area["dispatches"], firstWhere(area["dispatches"], inCentralStore),
                           count, [length](Json& dispatch, int n) {
                               dispatch["id"] = bulkId("a2900000", n);
                               dispatch["dispatch_number"] = "DSP-B" + std::to_string(100000 + n);
                               dispatch["sales_order_ref"] = "SO-B" + std::to_string(100000 + n);
                               dispatch["customer"] = bulkName("Customer", n, length);
                               // Without this the lines of all copies would share the ids of the
                               // model's lines.
                               renumber(dispatch, "items", "a3900000", n);
                               for (Json& line : dispatch["items"])
                                   line["product_name"] = bulkName("Product", n, length);
                           });
}

void seedStockRows(Json& workspace, int count, int length, int& filled) {
    filled +=
        appendCopies(workspace["stocktakes"], firstWhere(workspace["stocktakes"], inCentralStore),
                     count, [length](Json& stocktake, int n) {
                         stocktake["id"] = bulkId("a5900000", n);
                         stocktake["reference"] = bulkName("CC-BULK", n, length);
                         // The lines keep the ids and counts of the model's; just the shown
                         // product name changes. The key is "productName" here but "product_name"
                         // in dispatch lines.
                         for (Json& line : stocktake["lines"])
                             line["productName"] = bulkName("Product", n, length);
                     });
    filled += appendCopies(workspace["quarantine_items"],
                           firstWhere(workspace["quarantine_items"], inCentralStore), count,
                           [length](Json& item, int n) {
                               item["id"] = bulkId("b8900000", n);
                               item["reason"] = bulkName("Damaged in transit", n, length);
                           });
    filled += appendCopies(
        workspace["approval_requests"], firstWhere(workspace["approval_requests"], inCentralStore),
        count, [length](Json& request, int n) {
            request["id"] = bulkId("e9900000", n);
            request["reason"] = bulkName("Recount", n, length);
            if (request.contains("proposal") && request["proposal"].is_object()) {
                // The key is what tells one filing from another, both when a request is filed
                // again and when an approved one is executed. Copies with the model's key would
                // pass for the same request.
                request["proposal"]["idempotency_key"] = "desktop-bulk-" + std::to_string(n);
                // Keeps the reason inside the proposal equal to the one on the request.
                request["proposal"]["reason"] = request["reason"];
            }
        });
}

// Products of Central Store's catalog, each with one stock variant and one balance in the
// distribution center's first bin.
void seedProducts(Json& workspace, int count, int length, int& filled) {
    // Indexing creates missing levels, so on a workspace without a catalog this would leave an
    // object under "catalog", which catalogArea() takes for an already seeded one. The catalog
    // therefore has to be built before the bulk rows are added.
    Json& catalog = workspace["catalog"]["stores"][kBulkStore];
    if (!catalog.is_object() || !catalog["products"].is_array())
        return;
    // A model without variants keeps the copies simple: one SKU and one stock variant per product,
    // with no variant ids to renew.
    const Json* model = firstWhere(catalog["products"], [](const Json& product) {
        return product.value("status", "") == "active" && product.contains("variants") &&
               product["variants"].is_array() && product["variants"].empty();
    });
    if (!model)
        return;
    const std::string modelId = model->value("id", "");
    const Json* stockModel = firstWhere(workspace["stock_variants"], [&modelId](const Json& v) {
        return v.value("product_id", "") == modelId;
    });
    // A copy, because the function below appends to the list that stockModel points into. Without
    // a stock row for the model, an empty object is the base and the variants hold just the four
    // fields set below.
    const Json stockVariant = stockModel ? *stockModel : Json::object();
    Json& stockVariants = workspace["stock_variants"];
    Json& balances = workspace["stock_balances"];
    // Appending a product also appends its stock variant and its balance, tied together by
    // productId and variantId. The three lists count as one in filled.
    filled += appendCopies(catalog["products"], model, count, [&](Json& product, int n) {
        const std::string productId = bulkId("a3f00000", n);
        const std::string variantId = bulkId("a5f00000", n);
        const std::string name = bulkName("Product", n, length);
        const std::string sku = "BULK-" + std::to_string(100000 + n);
        product["id"] = productId;
        product["name"] = name;
        product["sku"] = sku;
        // A copied barcode would be the same on all the bulk products, so it is left blank.
        product["barcode"] = "";
        product["media_attachments"] = Json::array();
        product["warehouse_defaults"] = Json::array();
        // Leaves just this function: the product is still appended, only without stock.
        if (!stockVariants.is_array())
            return;
        Json variant = stockVariant;
        variant["product_variant_id"] = variantId;
        variant["product_id"] = productId;
        variant["name"] = name;
        variant["sku"] = sku;
        stockVariants.push_back(std::move(variant));
        // Quantities run from 0 to 89, and each ninetieth product has none in stock.
        if (balances.is_array())
            balances.push_back({{"store_id", kBulkStore},
                                {"product_id", productId},
                                {"product_variant_id", variantId},
                                {"stock_location_id", kBulkBin},
                                {"warehouse_id", kBulkWarehouse},
                                {"quantity", double(n % 90)}});
    });
}

void seedProcurementRows(Json& workspace, int count, int length, int& filled) {
    Json& company = workspace["procurement"][kRetailCompanyId];
    if (!company.is_object())
        return;
    filled += appendCopies(company["suppliers"], firstIn(company["suppliers"]), count,
                           [length](Json& supplier, int n) {
                               supplier["id"] = bulkId("a6900000", n);
                               supplier["name"] = bulkName("Supplier", n, length);
                               supplier["contactName"] = bulkName("Contact", n, length);
                           });
    // Repeats the id calculation of the suppliers above, so prefix and numbering must stay the
    // same in both places. Row n refers to supplier n, and the remainder keeps the result within 1
    // to count. count must be above 0 here, which seedBulkRows() has checked.
    const auto supplierOf = [count](int n) { return bulkId("a6900000", 1 + (n - 1) % count); };
    filled += appendCopies(company["purchaseOrders"], firstIn(company["purchaseOrders"]), count,
                           [&](Json& order, int n) {
                               order["id"] = bulkId("a7900000", n);
                               order["orderNumber"] = "PO-B" + std::to_string(100000 + n);
                               order["supplierId"] = supplierOf(n);
                               order["notes"] = bulkName("Order notes", n, length);
                               // The link is dropped, as otherwise all copies would name the one
                               // requisition the model may come from.
                               order["sourceRequestId"] = nullptr;
                               renumber(order, "items", "a7a00000", n);
                           });
    filled += appendCopies(company["requisitions"], firstIn(company["requisitions"]), count,
                           [length](Json& requisition, int n) {
                               requisition["id"] = bulkId("a8900000", n);
                               requisition["requestNumber"] = "PR-B" + std::to_string(100000 + n);
                               requisition["department"] = bulkName("Department", n, length);
                               requisition["notes"] = bulkName("Requisition notes", n, length);
                               // Rows 3, 6, 9 and so on are approved and the two between them
                               // wait, so both states fill pages. Neither kind carries over the
                               // model's order or approval time.
                               requisition["status"] = n % 3 == 0 ? "approved" : "pending_approval";
                               requisition["purchaseOrderId"] = nullptr;
                               requisition["approvedAt"] = nullptr;
                           });
    filled +=
        appendCopies(company["bills"], firstIn(company["bills"]), count, [&](Json& bill, int n) {
            bill["id"] = bulkId("aa900000", n);
            bill["billNumber"] = "BILL-B" + std::to_string(100000 + n);
            bill["supplierInvoiceNumber"] = bulkName("INV", n, length);
            bill["supplierId"] = supplierOf(n);
        });
    filled += appendCopies(company["payments"], firstIn(company["payments"]), count,
                           [&](Json& payment, int n) {
                               payment["id"] = bulkId("ab900000", n);
                               payment["paymentNumber"] = "PMT-B" + std::to_string(100000 + n);
                               payment["supplierId"] = supplierOf(n);
                               payment["reference"] = bulkName("TRX", n, length);
                               // Copied allocations would be those of the model's payment,
                               // repeated once per row.
                               payment["allocations"] = Json::array();
                           });
}

} // namespace

int seedBulkRows(Json& workspace, int count, int nameLength) {
    int filled = 0;
    // Also guards supplierOf(), which divides by count.
    if (count <= 0)
        return filled;
    seedWarehouseRows(workspace, count, nameLength, filled);
    seedStockRows(workspace, count, nameLength, filled);
    seedProducts(workspace, count, nameLength, filled);
    seedProcurementRows(workspace, count, nameLength, filled);
    // At most 11: two warehouse lists, three stock lists, the products and five procurement lists.
    return filled;
}

} // namespace kiv::standin
