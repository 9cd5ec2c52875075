/*
 * Builds the starting warehouse data as one Json object holding four lists: the stores'
 * warehouses, their bins, their dispatches and the core platform's warehouses. Small builders
 * expand a few arguments into full records, and records refer to each other through ids derived
 * from plain numbers, so the same number gives the same id wherever it is used. warehouseSeed puts
 * the lists together in a fixed order, with addFloor last among the bin steps because it
 * repositions the first warehouse's existing bins before adding more. Nothing here reads a clock
 * or a random source, so the ids stay the same between runs.
 */
#include "standin/WarehouseSeed.h"

#include "standin/DemoSeed.h"

#include <QString>

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace kiv::standin {

namespace {

// These strings are constructed during static initialization, so warehouseSeed must not be called
// from another source file's static initializer, where they might not exist yet.
const std::string kTenant = "a1000000-0000-4000-8000-000000000001";
const std::string kCentralStore = "c1000000-0000-4000-8000-000000000001";
const std::string kNorthStore = "c1000000-0000-4000-8000-000000000003";

// Makes a UUID-shaped id from an eight-character prefix and a decimal number padded with zeros to
// twelve digits: "e1000000" and 10 give "e1000000-0000-4000-8000-000000000010". The prefix
// separates the kinds of record, so warehouse 1 and bin 1 get different ids.
std::string numbered(const char* prefix, int n) {
    return QStringLiteral("%1-0000-4000-8000-%2")
        .arg(QString::fromLatin1(prefix))
        .arg(n, 12, 10, QLatin1Char('0'))
        .toStdString();
}

std::string warehouseId(int n) {
    return numbered("e1000000", n);
}
std::string binId(int n) {
    return numbered("f1000000", n);
}
std::string variantId(int n) {
    return numbered("a4000000", n);
}

Json warehouse(int n, const std::string& storeId, const char* name, const char* code,
               const char* type, const char* city, double latitude, double longitude) {
    return Json{{"id", warehouseId(n)},
                {"store_id", storeId},
                {"name", name},
                {"code", code},
                {"address", std::string(city) + ", 12 Harbour Road"},
                {"warehouse_type", type},
                {"status", "active"},
                {"contact_name", "Mara Lindqvist"},
                {"email", std::string("ops.") + code + "@kiv.test"},
                {"phone", "+1 555 0100"},
                {"manager_name", "Tomas Reyes"},
                {"timezone", "America/New_York"},
                {"operating_hours", "Mon-Fri 07:00-19:00"},
                {"receiving_dock_count", 2},
                {"dispatch_dock_count", 3},
                {"capacity_units", "12000.0"},
                {"notes", ""},
                {"latitude", latitude},
                {"longitude", longitude},
                {"place_id", ""},
                {"transfer_enabled", true}};
}

// Some fields follow from the arguments: zone "C" makes a bin chilled with FEFO rotation, kind
// "quarantine" marks it hazardous, and more than 200 items puts it in count class "A". The
// warehouse argument is a full id, not a number.
Json bin(const std::string& id, const std::string& warehouse, const char* zone, const char* aisle,
         const char* rack, const std::string& code, const char* kind, const char* status,
         double items, int sequence, double x, double y) {
    // The conversion to std::string makes this compare text; comparing the two char pointers
    // directly would compare addresses.
    const bool cold = std::string(zone) == "C";
    return Json{{"id", id},
                {"warehouse_id", warehouse},
                {"zone", zone},
                {"aisle", aisle},
                {"rack", rack},
                {"code", code},
                {"item_count", items},
                {"max_capacity", "500.0"},
                {"shelf", "1"},
                {"kind", kind},
                {"status", status},
                {"max_weight", "750.0"},
                {"max_volume", "2.5"},
                {"temperature_zone", cold ? "Chilled" : "Ambient"},
                {"hazardous_material", std::string(kind) == "quarantine"},
                {"rotation_policy", cold ? "FEFO" : "FIFO"},
                {"pick_sequence", sequence},
                {"reorder_point", "40.0"},
                {"cycle_count_class", items > 200 ? "A" : "B"},
                {"qr_code", "QR-" + code},
                {"notes", ""},
                {"map_x", x},
                {"map_y", y}};
}

// Twelve bins of every kind for one warehouse, numbered from first.
void addBins(Json& bins, int warehouse, int first, const char* prefix) {
    // Twelve bins over eight kinds wrap around, so the first four kinds occur twice and the other
    // four once.
    static const std::array<const char*, 8> kinds{"storage",    "pick_face", "reserve",
                                                  "receiving",  "dispatch",  "returns",
                                                  "quarantine", "staging"};
    static const std::array<const char*, 4> statuses{"active", "active", "active", "blocked"};
    for (int i = 0; i < 12; ++i) {
        const char* kind = kinds[size_t(i) % kinds.size()];
        // The eighth bin is in maintenance and the twelfth restricted; the others are active.
        const char* status = i == 7    ? "maintenance"
                             : i == 11 ? "restricted"
                                       : statuses[size_t(i) % 3];
        // Four racks to an aisle: i = 5 gives aisle "02" and rack "2", so with prefix "CDC" the
        // code is "CDC-02-2".
        const std::string aisle =
            QStringLiteral("%1").arg(i / 4 + 1, 2, 10, QLatin1Char('0')).toStdString();
        const std::string rack = std::to_string(i % 4 + 1);
        const std::string code = std::string(prefix) + "-" + aisle + "-" + rack;
        // The first eight bins are in zone A and the last four in the chilled zone C. Stock rises
        // by 20 a bin from 25 to 245, so the last three pass 200 and fall into count class "A".
        // For i = 5 the bin holds 125 items and sits at (100, 100).
        bins.push_back(bin(binId(first + i), warehouseId(warehouse), i < 8 ? "A" : "C",
                           aisle.c_str(), rack.c_str(), code, kind, status, 20.0 * (i + 1) + 5,
                           i + 1, 40.0 + 60 * (i % 4), 40.0 + 60 * (i / 4)));
    }
}

// Central Distribution Center's floor: back-to-back racks in six double rows of fourteen
// bays (a cross aisle after the fifth), its first bins on the first places and new ones on
// the rest, then a few bins not placed yet, picked last.
void addFloor(Json& bins) {
    constexpr int columns = 12;
    constexpr int rows = 14;
    // The 15 are the first warehouse's bins that exist before this runs: three from the snapshot
    // and twelve from addBins. That leaves 168 - 15 = 153 places for new bins. The 15 is written
    // by hand, so adding or removing an earlier bin of that warehouse means changing it and
    // kFloorPlacedBins together.
    static_assert(columns * rows - 15 == kFloorPlacedBins);
    std::vector<std::pair<double, double>> places;
    for (int column = 0; column < columns; ++column) {
        for (int row = 0; row < rows; ++row) {
            const int pair = column / 2;
            // Double rows start 500 apart and their two sides are 200 apart, so the columns stand
            // at x = 20, 220, 520, 720 and so on up to 2720.
            const double x = 20 + pair * 500 + (column % 2) * 200;
            // Rows from the sixth on skip one 125 step to leave the cross aisle: the fifth row is
            // at y = 560 and the sixth at 810 instead of 685.
            const double y = 60 + (row < 5 ? row : row + 1) * 125;
            places.emplace_back(x, y);
        }
    }
    // Index of the next free place, shared by both loops below: the first uses up places for
    // existing bins and the second goes on from there.
    std::size_t next = 0;
    for (Json& bin : bins) {
        // Bins of other warehouses keep their coordinates. For this one, the positions given by
        // the snapshot and addBins are replaced in list order. This loop ends before anything is
        // appended, since push_back could invalidate the reference it holds.
        if (bin["warehouse_id"] == warehouseId(1) && next < places.size()) {
            bin["map_x"] = places[next].first;
            bin["map_y"] = places[next].second;
            ++next;
        }
    }
    static const std::array<const char*, 4> kinds{"storage", "pick_face", "storage", "reserve"};
    int n = 0;
    for (; next < places.size(); ++next, ++n) {
        // Undoes the column-by-column order in which places was filled. The first new bin has next
        // = 15, which is column 1, row 1.
        const int column = int(next) / rows;
        const int row = int(next) % rows;
        // Both sides of a double row share a zone letter, D to I, and an aisle number, 11 to 16.
        // These letters stay clear of the zones already used in this warehouse, and of "C", which
        // would make the bins chilled.
        const std::string zone(1, char('D' + column / 2));
        const std::string aisle = std::to_string(11 + column / 2);
        const std::string rack = std::to_string(row + 1);
        // The rack is padded to two digits in the code but not in its own field, and the suffix
        // tells the two sides apart. Column 1, row 1 gives "D11-02-R" with rack "2".
        const std::string code =
            zone + aisle + "-" + (row < 9 ? "0" : "") + rack + (column % 2 ? "-R" : "-L");
        const char* status = n % 23 == 7 ? "blocked" : n % 31 == 11 ? "maintenance" : "active";
        // Spreads stock over 0 to 539 in a repeatable way: n = 0 gives 11, n = 14 gives 529 and n
        // = 15 wraps to 26.
        const double items = double((n * 37 + 11) % 540);
        // Ids start at 1001, clear of the ranges used by the other bins, and pick sequences start
        // at 20, after the twelve from addBins.
        bins.push_back(bin(binId(1001 + n), warehouseId(1), zone.c_str(), aisle.c_str(),
                           rack.c_str(), code, kinds[size_t(n) % kinds.size()], status, items,
                           20 + n, places[next].first, places[next].second));
    }
    // n carries on from the placed bins, so ids and pick sequences continue without a gap: the
    // first bin here has n = 153, id number 1154 and sequence 173. Its coordinates stay at 0, 0.
    for (int i = 0; i < kFloorUnplacedBins; ++i, ++n) {
        const std::string code = "STG-" + std::to_string(i + 1);
        bins.push_back(bin(binId(1001 + n), warehouseId(1), "S", "90", "1", code, "staging",
                           "active", double(i * 45 % 300), 20 + n, 0, 0));
    }
}

} // namespace

// Takes a zero-based n and must use the same 1001 base as addFloor. Values below kFloorPlacedBins
// name placed bins, and the next kFloorUnplacedBins name the unplaced ones. The range is not
// checked, so a larger n gives an id that addFloor never created.
std::string floorBinId(int n) {
    return binId(1001 + n);
}

namespace {

// The location must be the id of a bin in the dispatch's own store. The quantity is a decimal
// string such as "4.0", while the version is a number.
Json dispatchLine(int n, int variant, const char* name, const char* sku, const char* quantity,
                  const std::string& location, bool picked, int version) {
    return Json{{"id", numbered("a3000000", n)}, {"product_variant_id", variantId(variant)},
                {"product_name", name},          {"product_sku", sku},
                {"quantity", quantity},          {"stock_location_id", location},
                {"is_picked", picked},           {"resource_version", version}};
}

// An open dispatch holds its stock reserved until shipping commits or cancelling releases it.
const char* reservationOf(const std::string& status) {
    if (status == "dispatched")
        return "committed";
    if (status == "cancelled")
        return "released";
    // Picking, packed and on_hold dispatches all end here, as would a status in another letter
    // case, because the comparisons are exact.
    return "held";
}

// The number also sets both references, so dispatch 1 is "DSP-1001" for order "SO-5001". The
// reservation is worked out once from the status given here; changing the status in the finished
// record does not update it.
Json dispatch(int n, const std::string& storeId, const char* status, const char* customer,
              const char* createdAt, Json items) {
    return Json{{"id", numbered("a2000000", n)},
                {"store_id", storeId},
                {"dispatch_number", "DSP-" + std::to_string(1000 + n)},
                {"sales_order_ref", "SO-" + std::to_string(5000 + n)},
                {"customer", customer},
                {"status", status},
                {"created_at", createdAt},
                {"items", std::move(items)},
                {"reservation", reservationOf(status)}};
}

// Shares warehouseId with the store's list, so equal numbers mean the same warehouse in both.
// Number 4 exists only in the core list and number 10 only in the store list.
Json coreWarehouse(int n, const std::string& companyId, const char* name, const char* code,
                   const char* status) {
    return Json{{"id", warehouseId(n)},
                {"tenant_id", kTenant},
                {"company_id", companyId},
                {"name", name},
                {"code", code},
                {"status", status},
                {"warehouse_type", "Distribution Center"},
                {"timezone", "America/New_York"},
                {"transfer_enabled", true}};
}

} // namespace

Json warehouseSeed() {
    Json warehouses = Json::array({
        warehouse(1, kCentralStore, "Central Distribution Center", "CDC", "Distribution Center",
                  "Boston", 42.3601, -71.0589),
        warehouse(2, kCentralStore, "Central Returns Hub", "CRH", "Returns Hub", "Quincy", 42.2529,
                  -71.0023),
        warehouse(3, kCentralStore, "Downtown Backroom", "DTB", "Retail Store", "Boston", 42.3555,
                  -71.0605),
        warehouse(9, kNorthStore, "North Depot Warehouse", "NDW", "Fulfillment Center", "Portland",
                  43.6591, -70.2568),
        // Opened in the service, no bins yet; only a latitude was captured.
        warehouse(10, kNorthStore, "North Overflow Yard", "NOY", "Distribution Center", "Westbrook",
                  43.6770, 0),
    });
    // Every status, as the service stores it: lower case, or as another client typed it.
    warehouses[1]["status"] = "Maintenance";
    // These overrides go by position in the array, not by warehouse number: index 4 is warehouse
    // 10. Inserting an entry earlier in the list would shift them onto the wrong records.
    warehouses[1]["capacity_units"] = "8250.4";
    warehouses[2]["status"] = "inactive";
    warehouses[2]["transfer_enabled"] = false;
    warehouses[2]["receiving_dock_count"] = 0;
    warehouses[2]["latitude"] = nullptr;
    warehouses[2]["longitude"] = nullptr;
    // The builder takes plain doubles, so the 0 passed above was a placeholder; null is what marks
    // the longitude as absent.
    warehouses[4]["longitude"] = nullptr;
    warehouses[4]["receiving_dock_count"] = 0;
    warehouses[4]["dispatch_dock_count"] = 0;

    // The offline snapshot's bins first, then twelve of every kind per warehouse.
    Json bins = Json::array({
        bin(binId(1), warehouseId(1), "A", "01", "1", "A-01-01", "storage", "active", 120, 1, 40,
            40),
        bin(binId(2), warehouseId(1), "R", "00", "1", "RCV-01", "receiving", "active", 0, 0, 40,
            400),
        bin(binId(3), warehouseId(1), "B", "02", "4", "B-02-04", "pick_face", "active", 35, 2, 220,
            100),
        bin(binId(9), warehouseId(9), "N", "01", "1", "N-01-01", "storage", "active", 64, 1, 40,
            40),
    });
    // The start numbers keep the id ranges apart: 101 to 112, 201 to 212, 301 to 312 and 901 to
    // 912. The first call must come before addFloor, which counts on those twelve bins.
    addBins(bins, 1, 101, "CDC");
    addBins(bins, 2, 201, "CRH");
    addBins(bins, 3, 301, "DTB");
    addBins(bins, 9, 901, "NDW");
    addFloor(bins);

    const std::string aisleA = binId(1);
    const std::string aisleB = binId(3);
    // Third bin of the first addBins call, "CDC-01-3", whose kind is "reserve". Changing that
    // call's start number or the order of kinds would make this point to a different bin.
    const std::string reserve = binId(103);
    Json dispatches = Json::array({
        dispatch(1, kCentralStore, "picking", "Harbour Cafe", "2026-01-05T08:30:00.000Z",
                 Json::array(
                     {dispatchLine(1, 1, "USB-C Cable 1 m", "CAB-USBC-1M", "4.0", aisleA, false, 3),
                      dispatchLine(2, 2, "Wireless Mouse", "MOU-WL-01", "2.0", aisleB, true, 5)})),
        dispatch(2, kCentralStore, "picking", "North Office Supplies", "2026-01-06T10:00:00.000Z",
                 Json::array({dispatchLine(3, 3, "A4 Paper, 500 sheets", "PAP-A4-500", "10.0",
                                           aisleA, false, 1)})),
        dispatch(3, kCentralStore, "picking", "Beacon Books", "2026-01-06T11:15:00.000Z",
                 Json::array({dispatchLine(4, 1, "USB-C Cable 1 m", "CAB-USBC-1M", "1.0", aisleA,
                                           false, 2)})),
        // Two lines of one variant from different bins.
        dispatch(
            4, kCentralStore, "picking", "Riverside Clinic", "2026-01-07T09:05:00.000Z",
            Json::array(
                {dispatchLine(5, 1, "USB-C Cable 1 m", "CAB-USBC-1M", "6.0", aisleA, false, 1),
                 dispatchLine(6, 1, "USB-C Cable 1 m", "CAB-USBC-1M", "4.0", reserve, false, 1),
                 dispatchLine(7, 4, "Desk Lamp LED", "LMP-LED-02", "1.0", aisleB, true, 2)})),
        dispatch(5, kCentralStore, "packed", "Harbour Cafe", "2026-01-04T14:40:00.000Z",
                 Json::array(
                     {dispatchLine(8, 2, "Wireless Mouse", "MOU-WL-01", "3.0", aisleB, true, 4)})),
        dispatch(6, kCentralStore, "dispatched", "Summit Gym", "2026-01-02T16:20:00.000Z",
                 Json::array({dispatchLine(9, 3, "A4 Paper, 500 sheets", "PAP-A4-500", "20.0",
                                           aisleA, true, 3)})),
        dispatch(7, kCentralStore, "cancelled", "Beacon Books", "2026-01-03T12:00:00.000Z",
                 Json::array({dispatchLine(10, 4, "Desk Lamp LED", "LMP-LED-02", "2.0", aisleB,
                                           false, 2)})),
        dispatch(8, kCentralStore, "on_hold", "Riverside Clinic", "2026-01-07T15:30:00.000Z",
                 Json::array({dispatchLine(11, 2, "Wireless Mouse", "MOU-WL-01", "1.0", aisleB,
                                           false, 1)})),
        dispatch(9, kNorthStore, "picking", "Portland Print Shop", "2026-01-06T08:00:00.000Z",
                 Json::array({dispatchLine(12, 3, "A4 Paper, 500 sheets", "PAP-A4-500", "40.0",
                                           binId(9), false, 1)})),
    });
    // Index 6 is dispatch 7, the cancelled one; the builder has no argument for a reason.
    dispatches[6]["cancel_reason"] = "Customer changed the order";

    Json core = Json::array({
        coreWarehouse(1, kRetailCompanyId, "Central Distribution Center", "CDC", "active"),
        coreWarehouse(2, kRetailCompanyId, "Central Returns Hub", "CRH", "active"),
        coreWarehouse(3, kRetailCompanyId, "Downtown Backroom", "DTB", "active"),
        coreWarehouse(4, kRetailCompanyId, "Old Harbour Store Room", "OHS", "archived"),
        coreWarehouse(9, kWholesaleCompanyId, "North Depot Warehouse", "NDW", "active"),
    });

    // These keys are the layout that readers of the seeded data depend on; the bins are stored
    // under "locations".
    return Json{{"warehouses", std::move(warehouses)},
                {"locations", std::move(bins)},
                {"dispatches", std::move(dispatches)},
                {"core_warehouses", std::move(core)}};
}

} // namespace kiv::standin
