/*
 * Fills the workspace's stock lists with demo data the first time they are asked for, and books
 * later changes as a balance update plus a movement record. stockWorkspace seeds in a fixed order
 * and hands out the server's own document, so what callers write there stays. applyStockChange has
 * stockChangeRefusal check a change before it touches a balance, and seedTransfers books through
 * the same path. The lookups return pointers into the workspace, which hold only until the list
 * they point into grows; the two index classes answer like stockVariant and stockLocation without
 * a scan per lookup.
 */
#include "standin/StockLedger.h"

#include "standin/CatalogRoutes.h"
#include "standin/RequestScope.h"
#include "standin/StandInServer.h"
#include "standin/WarehouseSeed.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <vector>

namespace kiv::standin {

namespace {

// Stock in the warehouse area's bins: Central Distribution Center (its aisles and its
// quarantine bin) and Downtown Backroom. Variant ids agree with the dispatch lines and the
// offline snapshot, product ids with Central Store's catalog.
Json stockSeed() {
    // stockWorkspace merges this by key into the workspace's lists, so a value added here has to
    // be an array. The balance rows carry a product_id that agrees with their variant's entry, and
    // a new row has to keep that agreement.
    return Json::parse(R"json(
{
  "stock_variants": [
    {"product_variant_id": "a4000000-0000-4000-8000-000000000001", "product_id": "a9100000-0000-4000-8000-000000000001",
     "name": "USB-C Cable 1 m", "sku": "CAB-USBC-1M", "low_threshold": 40, "critical_threshold": 15},
    {"product_variant_id": "a4000000-0000-4000-8000-000000000002", "product_id": "a9100000-0000-4000-8000-000000000002",
     "name": "Wireless Mouse", "sku": "MOU-WL-01", "low_threshold": 40, "critical_threshold": 10},
    {"product_variant_id": "a4000000-0000-4000-8000-000000000003", "product_id": "a9100000-0000-4000-8000-000000000003",
     "name": "A4 Paper, 500 sheets", "sku": "PAP-A4-500", "low_threshold": 20, "critical_threshold": 5},
    {"product_variant_id": "a4000000-0000-4000-8000-000000000004", "product_id": "a8000000-0000-4000-8000-000000000004",
     "name": "Desk Lamp LED", "sku": "LMP-LED-02", "low_threshold": 5, "critical_threshold": 2}
  ],
  "stock_balances": [
    {"store_id": "c1000000-0000-4000-8000-000000000001", "product_id": "a9100000-0000-4000-8000-000000000001",
     "product_variant_id": "a4000000-0000-4000-8000-000000000001",
     "stock_location_id": "f1000000-0000-4000-8000-000000000001",
     "warehouse_id": "e1000000-0000-4000-8000-000000000001", "quantity": 120},
    {"store_id": "c1000000-0000-4000-8000-000000000001", "product_id": "a9100000-0000-4000-8000-000000000002",
     "product_variant_id": "a4000000-0000-4000-8000-000000000002",
     "stock_location_id": "f1000000-0000-4000-8000-000000000003",
     "warehouse_id": "e1000000-0000-4000-8000-000000000001", "quantity": 35},
    {"store_id": "c1000000-0000-4000-8000-000000000001", "product_id": "a9100000-0000-4000-8000-000000000003",
     "product_variant_id": "a4000000-0000-4000-8000-000000000003",
     "stock_location_id": "f1000000-0000-4000-8000-000000000001",
     "warehouse_id": "e1000000-0000-4000-8000-000000000001", "quantity": 18},
    {"store_id": "c1000000-0000-4000-8000-000000000001", "product_id": "a9100000-0000-4000-8000-000000000001",
     "product_variant_id": "a4000000-0000-4000-8000-000000000001",
     "stock_location_id": "f1000000-0000-4000-8000-000000000301",
     "warehouse_id": "e1000000-0000-4000-8000-000000000003", "quantity": 10},
    {"store_id": "c1000000-0000-4000-8000-000000000001", "product_id": "a9100000-0000-4000-8000-000000000002",
     "product_variant_id": "a4000000-0000-4000-8000-000000000002",
     "stock_location_id": "f1000000-0000-4000-8000-000000000107",
     "warehouse_id": "e1000000-0000-4000-8000-000000000001", "quantity": 2},
    {"store_id": "c1000000-0000-4000-8000-000000000001", "product_id": "a8000000-0000-4000-8000-000000000004",
     "product_variant_id": "a4000000-0000-4000-8000-000000000004",
     "stock_location_id": "f1000000-0000-4000-8000-000000000003",
     "warehouse_id": "e1000000-0000-4000-8000-000000000001", "quantity": 4}
  ],
  "stock_movements": [
    {"id": "b9000000-0000-4000-8000-000000000001", "store_id": "c1000000-0000-4000-8000-000000000001",
     "product_id": "a9100000-0000-4000-8000-000000000001",
     "product_variant_id": "a4000000-0000-4000-8000-000000000001",
     "to_warehouse_id": "e1000000-0000-4000-8000-000000000001", "quantity": 120,
     "movement_type": "receipt", "occurred_at": "2026-01-02T10:15:00.000Z",
     "note": "Opening stock (PO-2026-0040)"},
    {"id": "b9000000-0000-4000-8000-000000000002", "store_id": "c1000000-0000-4000-8000-000000000001",
     "product_id": "a9100000-0000-4000-8000-000000000002",
     "product_variant_id": "a4000000-0000-4000-8000-000000000002",
     "from_warehouse_id": "e1000000-0000-4000-8000-000000000001", "quantity": 1,
     "movement_type": "stocktake", "occurred_at": "2026-01-04T16:40:00.000Z",
     "note": "Count correction (ST-104)"},
    {"id": "b9000000-0000-4000-8000-000000000003", "store_id": "c1000000-0000-4000-8000-000000000001",
     "product_id": "a9100000-0000-4000-8000-000000000002",
     "product_variant_id": "a4000000-0000-4000-8000-000000000002",
     "to_warehouse_id": "e1000000-0000-4000-8000-000000000001", "quantity": 2,
     "movement_type": "adjustment", "occurred_at": "2026-01-05T11:20:00.000Z",
     "note": "Found in the returns cage (MAN-1767611800000)"}
  ]
}
)json");
}

// Gives the list under key, making an empty one when the key is missing or holds something else.
// Adding a missing key may move the workspace's other values, since its keys lie in one array, so
// references taken earlier count on the lists existing by then.
Json& listIn(Json& workspace, const char* key) {
    Json& list = workspace[key];
    if (!list.is_array())
        list = Json::array();
    return list;
}

Json* balanceOf(Json& workspace, const QString& storeId, const QString& variantId,
                const QString& locationId) {
    for (Json& balance : listIn(workspace, "stock_balances")) {
        if (stringOr(balance, "store_id") == storeId &&
            stringOr(balance, "product_variant_id") == variantId &&
            stringOr(balance, "stock_location_id") == locationId)
            return &balance;
    }
    return nullptr;
}

// A missing key and a number kept as text both read as 0 here; quantityAt is the one that parses
// text and reports a bad value.
double numberIn(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_number() ? it->get<double>() : 0.0;
}

// Stock for the demo catalog of Central Store, so its products show every stock class: none,
// plenty, low and critical, spread over the bins of two warehouses. Products whose variants
// the fixed seed above already stocks are left to it.
void seedCatalogStock(StandInServer& server, Json& workspace) {
    const std::string store = "c1000000-0000-4000-8000-000000000001";
    const Json& catalog = storeCatalog(server, QString::fromStdString(store));
    const auto products = catalog.find("products");
    if (products == catalog.end() || !products->is_array())
        return;
    Json& variants = listIn(workspace, "stock_variants");
    Json& balances = listIn(workspace, "stock_balances");
    std::set<std::string> known;
    for (const Json& variant : variants)
        known.insert(stringOr(variant, "product_variant_id").toStdString());
    const std::pair<const char*, const char*> bins[] = {
        {"f1000000-0000-4000-8000-000000000001", "e1000000-0000-4000-8000-000000000001"},
        {"f1000000-0000-4000-8000-000000000003", "e1000000-0000-4000-8000-000000000001"},
        {"f1000000-0000-4000-8000-000000000301", "e1000000-0000-4000-8000-000000000003"},
    };
    int serial = 0;
    for (const Json& product : *products) {
        if (!product.is_object() || product.value("status", "") == "deleted")
            continue;
        const std::string productId = product.value("id", "");
        if (productId.size() < 3)
            continue;
        // A product without listed variants gets an id made from its own: a leading a9100000
        // becomes a5100000 and the rest stays. When variants are listed, only the first one is
        // stocked, under its own id.
        std::string variantId = "a5" + productId.substr(2);
        const auto listed = product.find("variants");
        if (listed != product.end() && listed->is_array() && !listed->empty() &&
            (*listed)[0].is_object())
            variantId = (*listed)[0].value("id", variantId);
        if (known.count(variantId))
            continue;
        known.insert(variantId);
        // The catalog may hold thresholds as numbers or as text. Text without a leading number
        // gives 0, as does a missing field, and the max calls below then settle on low 1 and
        // critical 0.
        const auto number = [&product](const char* key) {
            const auto found = product.find(key);
            if (found == product.end())
                return 0.0;
            if (found->is_number())
                return found->get<double>();
            return found->is_string() ? std::atof(found->get<std::string>().c_str()) : 0.0;
        };
        const double low = std::max(1.0, number("low_threshold"));
        const double critical = std::max(0.0, number("critical_threshold"));
        variants.push_back({{"product_variant_id", variantId},
                            {"product_id", productId},
                            {"name", product.value("name", "")},
                            {"sku", product.value("sku", "")},
                            {"low_threshold", low},
                            {"critical_threshold", critical}});
        // Counts only products that got this far, so skipped ones leave no gap in the cycle of
        // eight. With low 10 and critical 4 the cycle gives 0, 52, 25, 18, 7, 4, 30 and 11.
        const int n = serial++;
        double quantity = 0;
        switch (n % 8) {
        case 0:
            quantity = 0;
            break; // out of stock
        case 1:
            quantity = low * 4 + 12;
            break;
        case 2:
            quantity = low * 2 + 5;
            break;
        case 3:
            quantity = std::ceil(low * 1.5) + 3;
            break;
        case 4:
            // critical + 1 matters when the thresholds lie close together: low 5 and critical 4
            // have a rounded-down middle of 4, which is the critical threshold itself, so 5 is
            // taken.
            quantity = std::max(critical + 1, std::floor((low + critical) / 2));
            break; // low
        case 5:
            quantity = std::max(1.0, critical);
            break; // critical
        case 6:
            quantity = low * 3;
            break;
        default:
            quantity = low + 1;
            break;
        }
        if (quantity <= 0)
            continue;
        // n % 6 == 3 implies n % 3 == 0, so a floor bin only replaces the bin of the first table
        // entry, and the warehouse taken here still fits. Serials 3, 9 and 15 get floor bin
        // numbers 0, 7 and 14, taken modulo kFloorPlacedBins.
        const auto& [aisleBin, warehouse] = bins[n % 3];
        // Half of the distribution center's share lies in its floor racks instead.
        const std::string bin =
            n % 6 == 3 ? floorBinId(n / 6 * 7 % kFloorPlacedBins) : std::string(aisleBin);
        // Larger quantities are split between a pick face and a reserve in another warehouse.
        const double here = quantity > 20 ? std::ceil(quantity * 0.7) : quantity;
        balances.push_back({{"store_id", store},
                            {"product_id", productId},
                            {"product_variant_id", variantId},
                            {"stock_location_id", bin},
                            {"warehouse_id", warehouse},
                            {"quantity", here}});
        // Rounding up above keeps the first share whole, and the rest goes to the next bin of the
        // table, so the two rows add up to quantity: 52 becomes 37 and 15.
        if (here < quantity) {
            const auto& [otherBin, otherWarehouse] = bins[(n + 1) % 3];
            balances.push_back({{"store_id", store},
                                {"product_id", productId},
                                {"product_variant_id", variantId},
                                {"stock_location_id", otherBin},
                                {"warehouse_id", otherWarehouse},
                                {"quantity", quantity - here}});
        }
    }
}

// North Depot's copy paper in its main bin, a product of North Depot's own catalog.
void seedNorthDepotStock(StandInServer& server, Json& workspace) {
    const std::string store = "c1000000-0000-4000-8000-000000000003";
    const Json& catalog = storeCatalog(server, QString::fromStdString(store));
    const auto products = catalog.find("products");
    if (products == catalog.end() || !products->is_array())
        return;
    for (const Json& product : *products) {
        const std::string sku = product.value("sku", "");
        // rfind from position 0 is a prefix test. Products with listed variants are passed over
        // because the id below is derived from the product itself, by the same rule as in
        // seedCatalogStock.
        if (sku.rfind("PAP-", 0) != 0 || product.value("status", "") != "active" ||
            !product.value("variants", Json::array()).empty())
            continue;
        const std::string productId = product.value("id", "");
        const std::string variantId = "a5" + productId.substr(2);
        listIn(workspace, "stock_variants")
            .push_back({{"product_variant_id", variantId},
                        {"product_id", productId},
                        {"name", product.value("name", "")},
                        {"sku", sku},
                        {"low_threshold", 20},
                        {"critical_threshold", 5}});
        listIn(workspace, "stock_balances")
            .push_back({{"store_id", store},
                        {"product_id", productId},
                        {"product_variant_id", variantId},
                        {"stock_location_id", "f1000000-0000-4000-8000-000000000009"},
                        {"warehouse_id", "e1000000-0000-4000-8000-000000000009"},
                        {"quantity", 60}});
        return;
    }
}

// The receipts that brought the seeded stock in, from the balances at first onward, so the
// ledger and the stock aging report read as a store that has traded for months. Dated a week
// to eight months back, oldest first, so the movement list stays in the order things happened.
void seedOpeningReceipts(Json& workspace, std::size_t first) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    Json& movements = listIn(workspace, "stock_movements");
    const Json& balances = listIn(workspace, "stock_balances");
    std::vector<std::pair<QDateTime, Json>> receipts;
    for (std::size_t i = first; i < balances.size(); ++i) {
        const Json& balance = balances[i];
        // n counts from the first row the catalog seeders added. The day offset runs from 8 to 242
        // and repeats only after 235 rows, as 53 and 235 share no factor: row 0 is 8 days back,
        // row 1 is 61, row 5 is 38. The time moves on 2711 seconds a row within ten hours, so row
        // 1 falls at 07:45:11.
        const auto n = qint64(i - first);
        // Within working hours: 07:00 to 17:00 UTC.
        const QDateTime at(now.date().addDays(-(8 + n * 53 % 235)),
                           QTime(7, 0).addSecs(int(n * 2711 % 36000)), Qt::UTC);
        Json movement = Json::object();
        movement["id"] = utf8(freshRecordId());
        movement["store_id"] = balance["store_id"];
        movement["product_id"] = balance["product_id"];
        movement["product_variant_id"] = balance["product_variant_id"];
        movement["from_warehouse_id"] = nullptr;
        movement["to_warehouse_id"] = balance["warehouse_id"];
        movement["quantity"] = numberIn(balance, "quantity");
        movement["movement_type"] = "receipt";
        movement["occurred_at"] = utf8(at.toString(Qt::ISODateWithMs));
        movement["note"] = utf8(noteWithReference(QStringLiteral("Opening stock received"),
                                                  QStringLiteral("GR-%1").arg(7000 + n)));
        receipts.emplace_back(at, std::move(movement));
    }
    std::stable_sort(receipts.begin(), receipts.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& receipt : receipts)
        movements.push_back(std::move(receipt.second));
}

// Transfers into Central Returns Hub, so every warehouse of Central Store holds stock and the
// transfer list has rows. They move part of the catalog's seeded stock (never the fixed seed
// above, which other areas count on), so each store's totals stay as seeded; only stock of
// the newest hundred products, the ones a client's first product page lists.
void seedTransfers(StandInServer& server, Json& workspace) {
    const QString store = QStringLiteral("c1000000-0000-4000-8000-000000000001");
    const QString hubBins[] = {QStringLiteral("f1000000-0000-4000-8000-000000000201"),
                               QStringLiteral("f1000000-0000-4000-8000-000000000202")};
    std::vector<std::pair<std::string, std::string>> created; // created_at, id
    const Json& catalog = storeCatalog(server, store);
    if (const auto products = catalog.find("products");
        products != catalog.end() && products->is_array()) {
        for (const Json& product : *products) {
            if (product.is_object() && product.value("status", "") != "deleted")
                created.emplace_back(product.value("created_at", ""), product.value("id", ""));
        }
    }
    // Newest first, comparing created_at as text, which orders like time as long as the stamps
    // share one ISO format. Ties keep the catalog's order.
    std::stable_sort(created.begin(), created.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::set<QString> listed;
    for (std::size_t i = 0; i < created.size() && i < 100; ++i)
        listed.insert(QString::fromStdString(created[i].second));
    // Collected first and booked after the loop, since applyStockChange may append to
    // stock_balances and so invalidate the iteration over it.
    std::vector<StockChange> moves;
    for (const Json& balance : listIn(workspace, "stock_balances")) {
        const QString variantId = stringOr(balance, "product_variant_id");
        const double quantity = numberIn(balance, "quantity");
        // The a4000000 prefix marks the variants of the fixed seed. From 12 units up, the 30
        // percent share is at least 3 after rounding down; a row of 37 gives 11.
        if (stringOr(balance, "store_id") != store || variantId.startsWith(u"a4000000") ||
            quantity < 12 || !listed.count(stringOr(balance, "product_id")))
            continue;
        const int n = int(moves.size());
        moves.push_back({store, variantId, stringOr(balance, "stock_location_id"), hubBins[n % 2],
                         std::floor(quantity * 0.3), QStringLiteral("transfer"),
                         noteWithReference(QStringLiteral("Inter-warehouse rebalance"),
                                           QStringLiteral("TR-%1").arg(1767700000000LL + n))});
        // The dates below rely on this cap: twelve moves put i / 2 between 0 and 5, so they lie 6
        // days to 1 day back. From the fifteenth move on, the unsigned 6 - i / 2 would wrap
        // around.
        if (moves.size() == 12)
            break;
    }
    // Moved in the last days, after the opening receipts.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (std::size_t i = 0; i < moves.size(); ++i) {
        // A refused move wrote no movement, so it has to be skipped: back() would then be an older
        // record, whose date would be overwritten.
        if (applyStockChange(workspace, moves[i]))
            continue;
        // Replaces the current time that applyStockChange wrote. Moves go two to a day, 1931
        // seconds apart: the first at 08:30:00 six days back, the second at 09:02:11 that same
        // day.
        const QDateTime at(now.date().addDays(-qint64(6 - i / 2)),
                           QTime(8, 30).addSecs(int(i * 1931 % 30000)), Qt::UTC);
        listIn(workspace, "stock_movements").back()["occurred_at"] =
            utf8(at.toString(Qt::ISODateWithMs));
    }
}

} // namespace

// Gives the server's workspace with the warehouse area and the stock lists in place. The
// stock_seeded flag lets the seeding run once per workspace; later calls only check the keys.
Json& stockWorkspace(StandInServer& server) {
    Json& workspace = server.state().workspace();
    // The bins are the warehouse area's; stock may already have been booked into them (goods
    // received) before the seed arrives, so seeded entries join what is there.
    if (!workspace.contains("warehouse") || !workspace["warehouse"].is_object())
        workspace["warehouse"] = warehouseSeed();
    if (!workspace.value("stock_seeded", false)) {
        const Json seed = stockSeed();
        for (const auto& [key, value] : seed.items()) {
            Json& list = listIn(workspace, key.c_str());
            list.insert(list.begin(), value.begin(), value.end());
        }
        // Taken after the fixed seed and before the catalog rows: it counts the fixed rows and
        // whatever was booked earlier, so that seedOpeningReceipts writes receipts for the catalog
        // rows alone.
        const std::size_t seeded = listIn(workspace, "stock_balances").size();
        seedCatalogStock(server, workspace);
        seedNorthDepotStock(server, workspace);
        seedOpeningReceipts(workspace, seeded);
        // Has to come last. Run before the receipts, the hub rows it creates would get opening
        // receipts of their own, and the source rows would be received at their reduced
        // quantities.
        seedTransfers(server, workspace);
        workspace["stock_seeded"] = true;
    }
    // Made before the reference goes out, so that a later keyed write adds its entry inside this
    // object and no new key to the workspace.
    if (!workspace.contains("idempotent_writes"))
        workspace["idempotent_writes"] = Json::object();
    return workspace;
}

const Json* stockWarehouse(const Json& workspace, const QString& storeId,
                           const QString& warehouseId) {
    const auto area = workspace.find("warehouse");
    if (area == workspace.end() || !area->contains("warehouses"))
        return nullptr;
    for (const Json& warehouse : (*area)["warehouses"]) {
        if (stringOr(warehouse, "id") == warehouseId && stringOr(warehouse, "store_id") == storeId)
            return &warehouse;
    }
    return nullptr;
}

const Json* stockLocation(const Json& workspace, const QString& storeId,
                          const QString& locationId) {
    const auto area = workspace.find("warehouse");
    if (area == workspace.end() || !area->contains("locations"))
        return nullptr;
    for (const Json& bin : (*area)["locations"]) {
        // A bin names only its warehouse, so its store is found through that. The first bin with
        // this id decides, and a bin of another store gives null like an unknown one.
        if (stringOr(bin, "id") == locationId)
            return stockWarehouse(workspace, storeId, stringOr(bin, "warehouse_id")) ? &bin
                                                                                     : nullptr;
    }
    return nullptr;
}

const Json* stockVariant(const Json& workspace, const QString& variantId) {
    const auto variants = workspace.find("stock_variants");
    if (variants == workspace.end() || !variants->is_array())
        return nullptr;
    for (const Json& variant : *variants) {
        if (stringOr(variant, "product_variant_id") == variantId)
            return &variant;
    }
    return nullptr;
}

// Keeps pointers into stock_variants, so the index has to be built again once a variant is added,
// as registeredStockVariant may do. For a repeated id emplace keeps the first entry, the one
// stockVariant would give.
StockVariantIndex::StockVariantIndex(const Json& workspace) {
    const auto variants = workspace.find("stock_variants");
    if (variants == workspace.end() || !variants->is_array())
        return;
    for (const Json& variant : *variants)
        byId_.emplace(stringOr(variant, "product_variant_id").toStdString(), &variant);
}

const Json* StockVariantIndex::find(const QString& variantId) const {
    const auto found = byId_.find(variantId.toStdString());
    return found != byId_.end() ? found->second : nullptr;
}

StockLocationIndex::StockLocationIndex(const Json& workspace, const QString& storeId) {
    const auto area = workspace.find("warehouse");
    if (area == workspace.end() || !area->contains("locations"))
        return;
    // Remembers the answer for a warehouse id, so the warehouse list is searched once per
    // warehouse and not once per bin.
    std::unordered_map<std::string, bool> inStore; // by warehouse id
    for (const Json& bin : (*area)["locations"]) {
        const std::string id = stringOr(bin, "id").toStdString();
        if (byId_.count(id))
            continue;
        const QString warehouseId = stringOr(bin, "warehouse_id");
        auto [known, added] = inStore.emplace(warehouseId.toStdString(), false);
        if (added)
            known->second = stockWarehouse(workspace, storeId, warehouseId) != nullptr;
        // A bin of another store is kept as null and not left out, so that a later bin with the
        // same id can't take its place; that agrees with stockLocation.
        byId_.emplace(id, known->second ? &bin : nullptr);
    }
}

const Json* StockLocationIndex::find(const QString& locationId) const {
    const auto found = byId_.find(locationId.toStdString());
    return found != byId_.end() ? found->second : nullptr;
}

// Gives the variant's entry, adding one when it is new, so that stockChangeRefusal no longer turns
// the variant down as unknown. Variants are known by id alone; storeId only picks the catalog that
// is searched for a name.
const Json& registeredStockVariant(StandInServer& server, Json& workspace, const QString& storeId,
                                   const QString& variantId) {
    if (const Json* known = stockVariant(workspace, variantId))
        return *known;
    const std::string id = variantId.toStdString();
    // What a variant found nowhere in the catalog keeps: its own id as product id, empty texts and
    // zero thresholds. A catalog match fills in the product id, name and sku, but the thresholds
    // stay 0.
    Json variant = {
        {"product_variant_id", id}, {"product_id", id},         {"name", ""}, {"sku", ""},
        {"low_threshold", 0.0},     {"critical_threshold", 0.0}};
    const Json& catalog = storeCatalog(server, storeId);
    const auto products = catalog.find("products");
    if (products != catalog.end() && products->is_array()) {
        for (const Json& product : *products) {
            if (!product.is_object())
                continue;
            const auto listed = product.find("variants");
            const bool lists = listed != product.end() && listed->is_array() &&
                               std::any_of(listed->begin(), listed->end(), [&id](const Json& v) {
                                   return v.is_object() && v.value("id", "") == id;
                               });
            if (!lists && product.value("id", "") != id)
                continue;
            variant["product_id"] = product.value("id", id);
            variant["name"] = product.value("name", "");
            variant["sku"] = product.value("sku", "");
            break;
        }
    }
    Json& variants = listIn(workspace, "stock_variants");
    // Adding may move the list's entries, which ends the use of pointers from stockVariant or a
    // StockVariantIndex; the returned reference lasts until the next addition.
    variants.push_back(std::move(variant));
    return variants.back();
}

double onHand(const Json& workspace, const QString& storeId, const QString& variantId,
              const QString& locationId) {
    const Json* balance = balanceOf(const_cast<Json&>(workspace), storeId, variantId, locationId);
    return balance ? numberIn(*balance, "quantity") : 0.0;
}

std::optional<QString> stockChangeRefusal(const Json& workspace, const StockChange& change) {
    if (!stockVariant(workspace, change.variantId))
        return QStringLiteral("Unknown product variant.");
    // Written as a negated comparison so that NaN, for which the comparison is false, is refused
    // too; isfinite then catches infinity.
    if (!(change.quantity > 0) || !std::isfinite(change.quantity))
        return QStringLiteral("The quantity must be above 0.");
    const Json* from =
        change.from ? stockLocation(workspace, change.storeId, *change.from) : nullptr;
    const Json* to = change.to ? stockLocation(workspace, change.storeId, *change.to) : nullptr;
    if ((change.from && !from) || (change.to && !to) || (!from && !to))
        return QStringLiteral("Unknown stock location.");
    // The tolerance absorbs rounding in fractional stock: 0.3 less 0.1 is stored as
    // 0.19999999999999998, and taking the remaining 0.2 must still pass.
    if (from &&
        onHand(workspace, change.storeId, change.variantId, *change.from) < change.quantity - 1e-9)
        return QStringLiteral("Not enough stock at the source location.");
    return std::nullopt;
}

std::optional<QString> applyStockChange(Json& workspace, const StockChange& change) {
    if (std::optional<QString> refused = stockChangeRefusal(workspace, change))
        return refused;
    // These pointers lead into stock_variants and the warehouse area. The code below appends only
    // to stock_balances and stock_movements, so they stay good, given that both lists exist
    // already, as they do after stockWorkspace.
    const Json* variant = stockVariant(workspace, change.variantId);
    const Json* from =
        change.from ? stockLocation(workspace, change.storeId, *change.from) : nullptr;
    const Json* to = change.to ? stockLocation(workspace, change.storeId, *change.to) : nullptr;

    const auto add = [&](const Json& location, double delta) {
        const QString locationId = stringOr(location, "id");
        Json* balance = balanceOf(workspace, change.storeId, change.variantId, locationId);
        if (!balance) {
            Json created = Json::object();
            created["store_id"] = utf8(change.storeId);
            created["product_id"] = (*variant)["product_id"];
            created["product_variant_id"] = utf8(change.variantId);
            created["stock_location_id"] = utf8(locationId);
            created["warehouse_id"] = location["warehouse_id"];
            created["quantity"] = 0.0;
            listIn(workspace, "stock_balances").push_back(created);
            balance = &listIn(workspace, "stock_balances").back();
        }
        (*balance)["quantity"] = numberIn(*balance, "quantity") + delta;
    };
    if (from)
        add(*from, -change.quantity);
    if (to)
        add(*to, change.quantity);

    Json movement = Json::object();
    movement["id"] = utf8(freshRecordId());
    movement["store_id"] = utf8(change.storeId);
    movement["product_id"] = (*variant)["product_id"];
    movement["product_variant_id"] = utf8(change.variantId);
    // The quantity is recorded as positive, and the direction lies in the two warehouse ids: null
    // on the from side is stock coming in, null on the to side is stock going out.
    movement["from_warehouse_id"] = from ? (*from)["warehouse_id"] : Json();
    movement["to_warehouse_id"] = to ? (*to)["warehouse_id"] : Json();
    movement["quantity"] = change.quantity;
    movement["movement_type"] = utf8(change.movementType);
    movement["occurred_at"] = utf8(nowIso());
    movement["note"] = utf8(change.note);
    // One movement per change, appended last; seedTransfers relies on it being the list's last
    // entry.
    listIn(workspace, "stock_movements").push_back(movement);
    return std::nullopt;
}

// Count correction with ST-104 gives Count correction (ST-104). Without a note only the bracketed
// reference is left, and without a reference the note comes back unchanged.
QString noteWithReference(const QString& note, const QString& reference) {
    if (reference.isEmpty())
        return note;
    return (note.isEmpty() ? QString() : note + QLatin1Char(' ')) + QLatin1Char('(') + reference +
           QLatin1Char(')');
}

// Whole numbers get one decimal, 12 as 12.0. The bound of 1e15 keeps the cast to qint64 in range;
// other values get up to 15 significant digits, which hides rounding residue, so
// 0.30000000000000004 is written as 0.3.
std::string quantityString(double quantity) {
    if (std::floor(quantity) == quantity && std::fabs(quantity) < 1e15)
        return QString::number(qint64(quantity)).append(QStringLiteral(".0")).toStdString();
    return QString::number(quantity, 'g', 15).toStdString();
}

// Unlike numberIn, tells a missing or unreadable quantity from a real 0. Text may have spaces
// around the number, while 2,5 with a comma or an empty text gives nothing. Text such as inf does
// parse, which is why the finite check comes after both branches.
std::optional<double> quantityAt(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end())
        return std::nullopt;
    double value = 0;
    if (it->is_number()) {
        value = it->get<double>();
    } else if (it->is_string()) {
        bool ok = false;
        value = QString::fromStdString(it->get<std::string>()).trimmed().toDouble(&ok);
        if (!ok)
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace kiv::standin
