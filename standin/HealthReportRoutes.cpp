/*
 * Answers seven stock reports for one store, each as JSON and as a CSV download. Registration
 * first adds missing demo lots, serials and replenishment tasks to the stock workspace, then makes
 * two GET routes per entry of reports(). A request is reduced to its store by scopeOf, the entry's
 * function builds the lines from the workspace, and csvOf picks the listed columns from those same
 * lines for the export. Lines are computed anew per request, so they follow changes in the
 * workspace, and building a report does not alter it.
 */
#include "standin/HealthReportRoutes.h"

#include "standin/RequestScope.h"
#include "standin/StandInServer.h"
#include "standin/StockLedger.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

namespace kiv::standin {

namespace {

// These ids are those of Central Store and North Depot in demoWorkspace(); a lot or serial under
// another store id would not show in their reports.
const char* const kCentral = "c1000000-0000-4000-8000-000000000001";
const char* const kNorth = "c1000000-0000-4000-8000-000000000003";

// The day is taken after the change to UTC, to agree with expiry(), which also counts from the UTC
// date.
std::string isoDay(const QDateTime& time) {
    return time.toUTC().date().toString(Qt::ISODate).toStdString();
}

std::string isoTime(const QDateTime& time) {
    return time.toUTC().toString(Qt::ISODateWithMs).toStdString();
}

// Lots (with their bins, expiries and own movements) and serial numbers of the demo stock.
// Expiries lie around the day the stand-in starts, so every expiry status shows.
Json lotSeed() {
    // One instant serves the whole seed, so offsets keep their distance even when seeding runs
    // across midnight.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto day = [&now](int offset) { return isoDay(now.addDays(offset)); };
    const auto at = [&now](int offset) { return isoTime(now.addDays(offset)); };
    // Builds one lot in one bin. Variant 3 is padded to twelve digits and gives the id ending in
    // 000000000003. Without expiresIn the expiry is written as null, not left out, because
    // expiry() indexes the key. movedDaysAgo counts back, so 40 becomes the time 40 days before
    // now.
    const auto lot = [&](const char* store, const char* number, int variant, const char* bin,
                         double quantity, std::optional<int> expiresIn, const char* status,
                         std::vector<int> movedDaysAgo) {
        Json movements = Json::array();
        for (int ago : movedDaysAgo)
            movements.push_back(at(-ago));
        return Json{{"store_id", store},
                    {"lot_number", number},
                    {"product_variant_id", QStringLiteral("a4000000-0000-4000-8000-%1")
                                               .arg(variant, 12, 10, QLatin1Char('0'))
                                               .toStdString()},
                    {"stock_location_id", bin},
                    {"quantity", quantity},
                    {"expiry_date", expiresIn ? Json(day(*expiresIn)) : Json()},
                    {"status", status},
                    {"movement_times", movements}};
    };
    // A bin id has to be one that stockLocation finds in the lot's store; otherwise the reports
    // show an empty location code.
    const char* aisleA = "f1000000-0000-4000-8000-000000000001";
    const char* aisleB = "f1000000-0000-4000-8000-000000000003";
    const char* backroom = "f1000000-0000-4000-8000-000000000301";
    const char* quarantine = "f1000000-0000-4000-8000-000000000107";
    const char* north = "f1000000-0000-4000-8000-000000000009";
    // The rows cover the cases the reports tell apart. LOT-CAB-2603 lies in two bins and becomes
    // one trace line of 80 + 10 = 90 with 4 + 1 = 5 movements. The expiry offsets -6, 4, 21 and
    // 180 give "expired", "expiring_soon" twice and "ok". LOT-LMP-2501 holds nothing, so it is
    // missing from the expiry report and "depleted" in the lot trace.
    Json lots = Json::array({
        lot(kCentral, "LOT-PAP-2611", 3, aisleA, 12, 180, "active", {40, 12, 3}),
        lot(kCentral, "LOT-PAP-2608", 3, aisleA, 6, 21, "active", {95, 30}),
        lot(kCentral, "LOT-CAB-2603", 1, aisleA, 80, std::nullopt, "active", {120, 60, 14, 2}),
        lot(kCentral, "LOT-CAB-2603", 1, backroom, 10, std::nullopt, "active", {30}),
        lot(kCentral, "LOT-CAB-2512", 1, aisleA, 40, std::nullopt, "active", {200, 150}),
        lot(kCentral, "LOT-MOU-2602", 2, aisleB, 33, 540, "active", {60, 9}),
        lot(kCentral, "LOT-MOU-2510", 2, quarantine, 2, 300, "quarantined", {75, 5}),
        lot(kCentral, "LOT-LMP-2507", 4, aisleB, 4, -6, "active", {160}),
        lot(kCentral, "LOT-LMP-2501", 4, aisleB, 0, -90, "consumed", {330, 250, 120}),
        lot(kNorth, "LOT-PAP-2609", 3, north, 60, 4, "active", {20, 1}),
    });
    // One lot dated to the minute, as a scanner with a clock writes it.
    lots[1]["expiry_date"] = isoTime(now.addDays(21));

    // A null lotNumber or bin and a movement number of 0 are written as JSON null; movement 11
    // becomes the id ending in 000000000011.
    const auto serial = [](const char* store, const char* number, int variant,
                           const char* lotNumber, const char* status, const char* bin, int received,
                           int dispatched) {
        const auto movement = [](int n) {
            return n ? Json(QStringLiteral("b9100000-0000-4000-8000-%1")
                                .arg(n, 12, 10, QLatin1Char('0'))
                                .toStdString())
                     : Json();
        };
        return Json{{"store_id", store},
                    {"serial_number", number},
                    {"product_variant_id", QStringLiteral("a4000000-0000-4000-8000-%1")
                                               .arg(variant, 12, 10, QLatin1Char('0'))
                                               .toStdString()},
                    {"lot_number", lotNumber ? Json(lotNumber) : Json()},
                    {"status", status},
                    {"stock_location_id", bin ? Json(bin) : Json()},
                    {"received_movement_id", movement(received)},
                    {"dispatched_movement_id", movement(dispatched)}};
    };
    // The dispatched units have no bin, and they alone carry a dispatch movement.
    Json serials = Json::array({
        serial(kCentral, "SN-MOU-000481", 2, "LOT-MOU-2602", "in_stock", aisleB, 11, 0),
        serial(kCentral, "SN-MOU-000482", 2, "LOT-MOU-2602", "in_stock", aisleB, 11, 0),
        serial(kCentral, "SN-MOU-000483", 2, "LOT-MOU-2602", "dispatched", nullptr, 11, 21),
        serial(kCentral, "SN-MOU-000377", 2, "LOT-MOU-2510", "quarantined", quarantine, 12, 0),
        serial(kCentral, "SN-LMP-100032", 4, nullptr, "in_stock", aisleB, 13, 0),
        serial(kCentral, "SN-LMP-100019", 4, nullptr, "dispatched", nullptr, 14, 22),
        serial(kCentral, "SN-LMP-100007", 4, nullptr, "returned", backroom, 14, 0),
        serial(kNorth, "SN-PAP-900001", 3, "LOT-PAP-2609", "in_stock", north, 15, 0),
    });
    return Json{{"stock_lots", std::move(lots)}, {"stock_serials", std::move(serials)}};
}

// Replenishment work the demo store has already raised, beside what the client raises.
Json replenishmentSeed() {
    // The three tasks differ in what replenishment() makes of them: a linked purchase request, a
    // linked transfer that also names a warehouse, and a draft with neither link nor warehouse,
    // whose columns come out as null.
    return Json::parse(R"json(
[
  {"id": "a6000000-0000-4000-8000-000000000001", "store_id": "c1000000-0000-4000-8000-000000000001",
   "product_variant_id": "a4000000-0000-4000-8000-000000000002", "shortage_quantity": 25,
   "work_type": "purchase_request", "source": "low_stock", "status": "open",
   "linked_work_id": "a7000000-0000-4000-8000-000000000001"},
  {"id": "a6000000-0000-4000-8000-000000000002", "store_id": "c1000000-0000-4000-8000-000000000001",
   "product_variant_id": "a4000000-0000-4000-8000-000000000001", "shortage_quantity": 12.5,
   "warehouse_id": "e1000000-0000-4000-8000-000000000003",
   "work_type": "internal_transfer", "source": "pick_face", "status": "in_progress",
   "linked_work_id": "a7000000-0000-4000-8000-000000000002"},
  {"id": "a6000000-0000-4000-8000-000000000003", "store_id": "c1000000-0000-4000-8000-000000000001",
   "product_variant_id": "a4000000-0000-4000-8000-000000000004", "shortage_quantity": 3,
   "work_type": "purchase_request", "source": "manual", "status": "draft"}
]
)json");
}

// Adds what is absent and leaves present records alone, so calling it again does not duplicate or
// reset anything.
void seedHealthStock(StandInServer& server) {
    Json& workspace = stockWorkspace(server);
    // An existing "stock_lots" skips the serials too, since serials name lots of the same seed. If
    // just the serials exist, the inner check keeps them and the lots are added.
    if (!workspace.contains("stock_lots")) {
        // The seed has a name because items() refers to it while the loop runs.
        const Json seed = lotSeed();
        for (const auto& [key, value] : seed.items()) {
            if (!workspace.contains(key))
                workspace[key] = value;
        }
    }
    // The list is made an array before tasks is bound to it, as push_back below needs one. Any
    // other kind of value under this key is replaced.
    if (!workspace.contains("replenishment_tasks") || !workspace["replenishment_tasks"].is_array())
        workspace["replenishment_tasks"] = Json::array();
    Json& tasks = workspace["replenishment_tasks"];
    std::set<std::string> known;
    for (const Json& task : tasks)
        known.insert(textOf(task, "id"));
    // Tasks are merged by id, so one that was changed since keeps its state and is not added a
    // second time.
    for (const Json& task : replenishmentSeed()) {
        if (!known.count(textOf(task, "id")))
            tasks.push_back(task);
    }
}

// Returns the array under key, or an empty one when the key is missing or holds something else, so
// callers can loop without checks. It also serves nested objects, such as a stocktake's "lines".
// The result is a reference: the empty array is static for that reason, and a found one is valid
// as long as the object passed in stays alive and unchanged.
const Json& healthList(const Json& workspace, const char* key) {
    static const Json none = Json::array();
    const auto found = workspace.find(key);
    return found != workspace.end() && found->is_array() ? *found : none;
}

bool ofStore(const Json& entry, const QString& storeId) {
    return stringOr(entry, "store_id") == storeId;
}

// Looks the bin up within the store; a bin that is not found there gives an empty code, not a
// missing line.
std::string codeOfLocation(const Json& workspace, const QString& storeId, const Json& entry,
                           const char* key) {
    const Json* location = stockLocation(workspace, storeId, stringOr(entry, key));
    return location ? textOf(*location, "code") : std::string();
}

std::string codeOfWarehouse(const Json& workspace, const QString& storeId,
                            const QString& warehouseId) {
    const Json* warehouse = stockWarehouse(workspace, storeId, warehouseId);
    return warehouse ? textOf(*warehouse, "code") : std::string();
}

// Product name and variant SKU of a ledger variant, empty for one the ledger does not know.
std::pair<std::string, std::string> namesOf(const Json& workspace, const Json& entry) {
    const Json* variant = stockVariant(workspace, stringOr(entry, "product_variant_id"));
    if (!variant)
        return {};
    return {textOf(*variant, "name"), textOf(*variant, "sku")};
}

// Writes both keys even for an unknown variant, as empty strings, so lines keep the same shape.
void putNames(Json& line, const Json& workspace, const Json& entry) {
    const auto [name, sku] = namesOf(workspace, entry);
    line["product_name"] = name;
    line["variant_sku"] = sku;
}

// Rounds down to full days of 86400 seconds: 90000 seconds are 1 day and 80000 are 0. A time one
// hour ahead gives -1, because floor goes downwards and not towards zero.
qint64 wholeDaysBetween(const QDateTime& from, const QDateTime& to) {
    return qint64(std::floor(double(from.secsTo(to)) / 86400.0));
}

// Text that is not an ISO time gives an invalid QDateTime, which callers have to test before
// comparing.
QDateTime timeOf(const Json& entry, const char* key) {
    return QDateTime::fromString(stringOr(entry, key), Qt::ISODateWithMs);
}

// Each balance of the store with the last movement that brought stock into its warehouse.
Json stockAging(const Json& workspace, const QString& storeId) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Holds the latest arrival per variant and warehouse, gathered in one pass so that the
    // balances below need just a lookup.
    std::map<std::pair<std::string, std::string>, QDateTime> lastInbound;
    for (const Json& movement : healthList(workspace, "stock_movements")) {
        // A movement without a destination warehouse brought nothing in, so it says nothing about
        // the age of stock.
        if (!ofStore(movement, storeId) || textOf(movement, "to_warehouse_id").empty())
            continue;
        const QDateTime at = timeOf(movement, "occurred_at");
        // The index creates an invalid time on first sight of a pair, which the first valid
        // arrival then replaces. A pair whose times were all unreadable stays invalid, hence the
        // second validity test further down.
        auto& latest = lastInbound[{textOf(movement, "product_variant_id"),
                                    textOf(movement, "to_warehouse_id")}];
        if (at.isValid() && (!latest.isValid() || at > latest))
            latest = at;
    }
    std::vector<Json> lines;
    for (const Json& balance : healthList(workspace, "stock_balances")) {
        // Quantities are doubles, so a remainder of up to 1e-9 from adding and subtracting counts
        // as no stock.
        if (!ofStore(balance, storeId) || balance.value("quantity", 0.0) <= 1e-9)
            continue;
        Json line = Json::object();
        putNames(line, workspace, balance);
        line["location_code"] = codeOfLocation(workspace, storeId, balance, "stock_location_id");
        line["quantity"] = quantityString(balance.value("quantity", 0.0));
        // Arrivals are known per warehouse while a balance belongs to a bin, so two bins of one
        // warehouse show the same date for a variant.
        const auto found = lastInbound.find(
            {textOf(balance, "product_variant_id"), textOf(balance, "warehouse_id")});
        if (found != lastInbound.end() && found->second.isValid()) {
            line["last_inbound_at"] = isoTime(found->second);
            line["days_since_last_inbound"] = wholeDaysBetween(found->second, now);
        } else {
            // Null means that no arrival is known; 0 would claim that the stock came in today.
            line["last_inbound_at"] = nullptr;
            line["days_since_last_inbound"] = nullptr;
        }
        lines.push_back(std::move(line));
    }
    // Oldest stock first; stock without inbound evidence after all.
    std::stable_sort(lines.begin(), lines.end(), [](const Json& a, const Json& b) {
        // An unknown age becomes the smallest possible number, below even the negative age of an
        // arrival dated ahead, so in this descending order it comes last. Equal ages keep the
        // order of the balances.
        const auto age = [](const Json& l) {
            return l["days_since_last_inbound"].is_number()
                       ? l["days_since_last_inbound"].get<qint64>()
                       : std::numeric_limits<qint64>::min();
        };
        return age(a) > age(b);
    });
    return Json(lines);
}

// Makes one line per lot and bin, unlike lotTrace, since each bin's remainder has to be found and
// cleared on its own.
Json expiry(const Json& workspace, const QString& storeId) {
    const QDate today = QDateTime::currentDateTimeUtc().date();
    std::vector<Json> lines;
    for (const Json& lot : healthList(workspace, "stock_lots")) {
        // Lots without an expiry are told by a null value. The key itself must be present, because
        // indexing a const Json with a missing key is not allowed.
        if (!ofStore(lot, storeId) || !lot["expiry_date"].is_string() ||
            lot.value("quantity", 0.0) <= 1e-9)
            continue;
        const QString written = stringOr(lot, "expiry_date");
        // The first ten characters are the date in both spellings, a plain day or a full time, so
        // the lot dated to the minute is read like the others. The line still shows the expiry as
        // it was written.
        const QDate expires = QDate::fromString(written.left(10), Qt::ISODate);
        const qint64 days = today.daysTo(expires);
        Json line = Json::object();
        putNames(line, workspace, lot);
        line["location_code"] = codeOfLocation(workspace, storeId, lot, "stock_location_id");
        line["lot_number"] = lot["lot_number"];
        line["expiry_date"] = lot["expiry_date"];
        line["days_to_expiry"] = days;
        // The lot's own status is not used here. With -6 days it is "expired", from 0 to 30
        // "expiring_soon", and from 31 on "ok"; a lot is therefore not yet expired on its expiry
        // day.
        line["status"] = days < 0 ? "expired" : days <= 30 ? "expiring_soon" : "ok";
        line["quantity"] = quantityString(lot.value("quantity", 0.0));
        lines.push_back(std::move(line));
    }
    // Fewest days first, which puts the lots longest past their expiry at the top.
    std::stable_sort(lines.begin(), lines.end(), [](const Json& a, const Json& b) {
        return a["days_to_expiry"].get<qint64>() < b["days_to_expiry"].get<qint64>();
    });
    return Json(lines);
}

// Keeps "not counted" apart from "counted as 0": a missing, null or text value gives no number,
// while 0 is a real count.
std::optional<double> countedNumber(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number())
        return std::nullopt;
    return found->get<double>();
}

// Every counted line of the store's stocktakes; a recount, when there is one, decides the
// variance.
Json countVariances(const Json& workspace, const QString& storeId) {
    Json lines = Json::array();
    for (const Json& stocktake : healthList(workspace, "stocktakes")) {
        if (!ofStore(stocktake, storeId))
            continue;
        // The warehouse belongs to the stocktake, so it is looked up once for its lines.
        const std::string warehouse =
            codeOfWarehouse(workspace, storeId, stringOr(stocktake, "warehouse_id"));
        for (const Json& counted : healthList(stocktake, "lines")) {
            const std::optional<double> count = countedNumber(counted, "countedQuantity");
            // A line nobody has counted yet has no variance to report. A missing expected quantity
            // is taken as 0, which turns the whole count into variance.
            if (!count)
                continue;
            const double expected = countedNumber(counted, "expectedQuantity").value_or(0.0);
            const std::optional<double> recount = countedNumber(counted, "recountQuantity");
            Json line = Json::object();
            // Each stocktake must have "reference" and "status", as both are indexed directly.
            // Names and codes come from the counted line itself and not from the ledger.
            line["reference"] = stocktake["reference"];
            line["session_status"] = stocktake["status"];
            line["warehouse_code"] = warehouse;
            line["location_code"] = textOf(counted, "locationCode");
            line["product_name"] = textOf(counted, "productName");
            line["variant_sku"] = textOf(counted, "variantSku");
            line["expected_quantity"] = quantityString(expected);
            line["counted_quantity"] = quantityString(*count);
            line["recount_quantity"] = recount ? Json(quantityString(*recount)) : Json();
            // With 10 expected, 8 counted and 9 in the recount, the variance is 9 - 10 = -1;
            // without the recount it is 8 - 10 = -2.
            line["variance_quantity"] = quantityString(recount.value_or(*count) - expected);
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

Json replenishment(const Json& workspace, const QString& storeId) {
    Json lines = Json::array();
    for (const Json& task : healthList(workspace, "replenishment_tasks")) {
        if (!ofStore(task, storeId))
            continue;
        Json line = Json::object();
        putNames(line, workspace, task);
        const std::string warehouse =
            codeOfWarehouse(workspace, storeId, stringOr(task, "warehouse_id"));
        // No warehouse, or one the store does not have, is shown as null instead of an empty code.
        line["warehouse_code"] = warehouse.empty() ? Json() : Json(warehouse);
        line["shortage_quantity"] =
            quantityString(quantityAt(task, "shortage_quantity").value_or(0));
        line["source"] = task.value("source", Json());
        line["work_type"] = task.value("work_type", Json());
        line["status"] = task.value("status", Json());
        // The task has a single link, whose meaning depends on the work type. An
        // "internal_transfer" puts it under transfer_task_id and any other type under
        // purchase_requisition_id, leaving the other column null. The draft in the seed has no
        // link, so both are null.
        const Json linked = task.value("linked_work_id", Json());
        const bool transfer = textOf(task, "work_type") == "internal_transfer";
        line["purchase_requisition_id"] = transfer ? Json() : linked;
        line["transfer_task_id"] = transfer ? linked : Json();
        lines.push_back(std::move(line));
    }
    return lines;
}

// One line per lot number and variant over all its bins.
Json lotTrace(const Json& workspace, const QString& storeId) {
    // Collects what the bins of one lot add up to. The first pointer refers into the workspace and
    // is used for the names alone; any bin would do, since the variant is part of the key.
    struct Trace {
        const Json* first = nullptr;
        double quantity = 0;
        std::vector<std::string> locations;
        qint64 movements = 0;
        QDateTime firstAt, lastAt;
        bool quarantined = false;
    };
    // The map sorts by key, so the order of first appearance is kept separately and decides the
    // order of the lines.
    std::vector<std::pair<std::string, std::string>> order;
    std::map<std::pair<std::string, std::string>, Trace> traces;
    for (const Json& lot : healthList(workspace, "stock_lots")) {
        if (!ofStore(lot, storeId))
            continue;
        const std::pair key{textOf(lot, "product_variant_id"), textOf(lot, "lot_number")};
        if (!traces.count(key))
            order.push_back(key);
        Trace& trace = traces[key];
        if (!trace.first)
            trace.first = &lot;
        const double quantity = lot.value("quantity", 0.0);
        trace.quantity += quantity;
        // An emptied bin is not listed as a location, but its movements still belong to the lot's
        // history.
        if (quantity > 1e-9)
            trace.locations.push_back(codeOfLocation(workspace, storeId, lot, "stock_location_id"));
        // One quarantined bin marks the whole lot.
        trace.quarantined |= textOf(lot, "status") == "quarantined";
        for (const Json& time : healthList(lot, "movement_times")) {
            const QDateTime at = QDateTime::fromString(
                QString::fromStdString(time.is_string() ? time.get<std::string>() : ""),
                Qt::ISODateWithMs);
            // Counted before the time is checked, so a movement with an unreadable time is part of
            // the number but does not shift the first or last time.
            ++trace.movements;
            if (!at.isValid())
                continue;
            if (!trace.firstAt.isValid() || at < trace.firstAt)
                trace.firstAt = at;
            if (!trace.lastAt.isValid() || at > trace.lastAt)
                trace.lastAt = at;
        }
    }
    Json lines = Json::array();
    for (const auto& key : order) {
        const Trace& trace = traces[key];
        std::string codes;
        for (const std::string& code : trace.locations)
            codes += (codes.empty() ? "" : ", ") + code;
        Json line = Json::object();
        putNames(line, workspace, *trace.first);
        line["lot_number"] = key.second;
        // The quantity is tested first, so a quarantined lot with nothing left is "depleted". The
        // status is worked out from the totals; a seeded "consumed" is not passed on.
        line["status"] = trace.quantity <= 1e-9 ? "depleted"
                         : trace.quarantined    ? "quarantined"
                                                : "active";
        line["current_quantity"] = quantityString(trace.quantity);
        line["location_codes"] = codes;
        line["movement_count"] = trace.movements;
        line["first_movement_at"] = trace.firstAt.isValid() ? Json(isoTime(trace.firstAt)) : Json();
        line["last_movement_at"] = trace.lastAt.isValid() ? Json(isoTime(trace.lastAt)) : Json();
        lines.push_back(std::move(line));
    }
    return lines;
}

Json serialTrace(const Json& workspace, const QString& storeId) {
    Json lines = Json::array();
    for (const Json& serial : healthList(workspace, "stock_serials")) {
        if (!ofStore(serial, storeId))
            continue;
        Json line = Json::object();
        putNames(line, workspace, serial);
        line["serial_number"] = serial["serial_number"];
        line["lot_number"] = serial.value("lot_number", Json());
        line["status"] = serial["status"];
        // Null means that the unit is in no bin, as for the dispatched SN-MOU-000483; an empty
        // string means that its bin is not known in the store. The key must be present in either
        // case.
        line["location_code"] =
            serial["stock_location_id"].is_string()
                ? Json(codeOfLocation(workspace, storeId, serial, "stock_location_id"))
                : Json();
        line["received_movement_id"] = serial.value("received_movement_id", Json());
        line["dispatched_movement_id"] = serial.value("dispatched_movement_id", Json());
        lines.push_back(std::move(line));
    }
    return lines;
}

// The stock that the store's dispatches hold, hold no more (shipped) or gave back (cancelled),
// one reservation per dispatch line, newest first; the lot is the bin's only lot of the
// variant, if it has just one.
Json reservations(const Json& workspace, const QString& storeId) {
    // Gathers the lots with stock per variant and bin. Dispatch lines name a bin but are not read
    // for a lot, so this is how a lot can be inferred.
    std::map<std::pair<std::string, std::string>, std::vector<std::string>> lotsIn;
    for (const Json& lot : healthList(workspace, "stock_lots")) {
        if (ofStore(lot, storeId) && lot.value("quantity", 0.0) > 1e-9)
            lotsIn[{textOf(lot, "product_variant_id"), textOf(lot, "stock_location_id")}].push_back(
                textOf(lot, "lot_number"));
    }
    std::vector<Json> lines;
    // Both branches of the choice below have to be lasting objects of the same type. A temporary
    // in place of noArea would make the expression a copy, and dispatches would then refer into a
    // value that is already gone.
    static const Json noArea = Json::object();
    const auto area = workspace.find("warehouse");
    const Json& dispatches = healthList(area != workspace.end() ? *area : noArea, "dispatches");
    for (const Json& dispatch : dispatches) {
        if (!ofStore(dispatch, storeId))
            continue;
        const std::string status = textOf(dispatch, "status");
        // Any status other than "dispatched" and "cancelled" counts as still holding stock.
        const std::string state = status == "dispatched"  ? "consumed"
                                  : status == "cancelled" ? "released"
                                                          : "active";
        for (const Json& item : healthList(dispatch, "items")) {
            const double quantity = quantityAt(item, "quantity").value_or(0.0);
            const auto lots = lotsIn.find(
                {textOf(item, "product_variant_id"), textOf(item, "stock_location_id")});
            Json line = Json::object();
            // Each dispatch item must have an "id"; the other fields fall back to null.
            line["id"] = item["id"];
            line["product_name"] = item.value("product_name", Json());
            line["variant_sku"] = item.value("product_sku", Json());
            line["location_code"] = codeOfLocation(workspace, storeId, item, "stock_location_id");
            line["demand_type"] = "dispatch";
            line["demand_reference"] = dispatch.value("dispatch_number", Json());
            line["status"] = state;
            line["quantity"] = quantityString(quantity);
            // The quantity stays as it was reserved, while the remainder drops to 0 once the
            // dispatch has shipped or been cancelled.
            line["remaining_quantity"] = quantityString(state == "active" ? quantity : 0.0);
            // In the seed, variant 4 in aisle B has LOT-LMP-2507 with stock and an empty
            // LOT-LMP-2501, so the first is named. Variant 1 in aisle A has two lots with stock,
            // so the choice would be a guess and the field is null.
            line["lot_number"] = lots != lotsIn.end() && lots->second.size() == 1
                                     ? Json(lots->second.front())
                                     : Json();
            line["created_at"] = dispatch.value("created_at", Json());
            lines.push_back(std::move(line));
        }
    }
    // The times are compared as text, which matches their order in time as long as they are
    // written in one ISO-8601 UTC form.
    std::stable_sort(lines.begin(), lines.end(), [](const Json& a, const Json& b) {
        return textOf(a, "created_at") > textOf(b, "created_at");
    });
    return Json(lines);
}

// Null becomes an empty cell, text is written without JSON quotes, and other values as JSON prints
// them. A cell with a comma, quote or line break is quoted and its inner quotes doubled: 5" tray,
// red becomes "5"" tray, red". Location codes joined by ", " need this.
QByteArray csvCell(const Json& value) {
    QByteArray field;
    if (value.is_string())
        field = QByteArray::fromStdString(value.get<std::string>());
    else if (!value.is_null())
        field = QByteArray::fromStdString(value.dump());
    if (field.contains(',') || field.contains('"') || field.contains('\n') || field.contains('\r'))
        field = '"' + field.replace('"', "\"\"") + '"';
    return field;
}

// The lines as CSV: a header of the keys, then one row per line in the keys' order.
QByteArray csvOf(const Json& lines, const std::vector<const char*>& keys) {
    QByteArray csv;
    for (size_t i = 0; i < keys.size(); ++i)
        csv += (i ? "," : "") + QByteArray(keys[i]);
    // Rows end in a carriage return and line feed, the line end usual for CSV. Without lines the
    // file still has its header row.
    csv += "\r\n";
    for (const Json& line : lines) {
        // A key missing from a line gives an empty cell, so the later columns do not shift.
        for (size_t i = 0; i < keys.size(); ++i)
            csv += (i ? "," : "") + csvCell(line.value(keys[i], Json()));
        csv += "\r\n";
    }
    return csv;
}

// Ties a report's address to its function and its CSV columns. The slug is both the last part of
// the path and the start of the download's name. Columns must be spelled like the keys the
// function writes, since a wrong one does not fail but yields an empty column.
struct Report {
    const char* slug;
    Json (*lines)(const Json& workspace, const QString& storeId);
    std::vector<const char*> columns;
};

const std::vector<Report>& reports() {
    // The list is static because the route handlers keep pointers to its entries; it must not be
    // rebuilt or changed after registration.
    static const std::vector<Report> all = {
        {"stock-aging",
         stockAging,
         {"product_name", "variant_sku", "location_code", "quantity", "last_inbound_at",
          "days_since_last_inbound"}},
        {"expiry",
         expiry,
         {"product_name", "variant_sku", "location_code", "lot_number", "expiry_date",
          "days_to_expiry", "status", "quantity"}},
        {"count-variances",
         countVariances,
         {"reference", "session_status", "warehouse_code", "location_code", "product_name",
          "variant_sku", "expected_quantity", "counted_quantity", "recount_quantity",
          "variance_quantity"}},
        {"replenishment",
         replenishment,
         {"product_name", "variant_sku", "warehouse_code", "shortage_quantity", "source",
          "work_type", "status", "purchase_requisition_id", "transfer_task_id"}},
        {"lot-trace",
         lotTrace,
         {"product_name", "variant_sku", "lot_number", "status", "current_quantity",
          "location_codes", "movement_count", "first_movement_at", "last_movement_at"}},
        {"serial-trace",
         serialTrace,
         {"product_name", "variant_sku", "serial_number", "lot_number", "status", "location_code",
          "received_movement_id", "dispatched_movement_id"}},
        {"reservations",
         reservations,
         {"id", "created_at", "product_name", "variant_sku", "location_code", "demand_type",
          "demand_reference", "status", "quantity", "remaining_quantity", "lot_number"}},
    };
    return all;
}

StandInReply reportList(StandInServer& server, const Report& report,
                        const StandInRequest& request) {
    // scopeOf gives either the refusal to send back or the scope, whose store limits the lines.
    auto s = scopeOf(server, request);
    if (auto* refusal = std::get_if<StandInReply>(&s))
        return *refusal;
    return StandInReply::json(
        report.lines(stockWorkspace(server), std::get<RequestScope>(s).storeId));
}

StandInReply reportCsv(StandInServer& server, const Report& report, const StandInRequest& request) {
    auto s = scopeOf(server, request);
    if (auto* refusal = std::get_if<StandInReply>(&s))
        return *refusal;
    // Uses the same function as the JSON route, so download and list agree in rows and order.
    const Json lines = report.lines(stockWorkspace(server), std::get<RequestScope>(s).storeId);
    // The time in the file name is UTC and free of colons, which some file systems do not accept.
    const QByteArray stamp =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss")).toLatin1();
    return StandInReply::bytes(csvOf(lines, report.columns), "text/csv; charset=utf-8")
        .withHeader("Content-Disposition",
                    "attachment; filename=\"" + QByteArray(report.slug) + "-" + stamp + ".csv\"");
}

} // namespace

void registerHealthReportRoutes(StandInServer& server) {
    // Seeded now: see stockWorkspace().
    seedHealthStock(server);
    // The handlers run long after this function has returned, so they capture pointers by value:
    // one to the server and one to the entry in the static list.
    StandInServer* srv = &server;
    for (const Report& report : reports()) {
        const QString path = QStringLiteral("/api/v1/kiv/reports/") + QLatin1String(report.slug);
        const Report* answered = &report;
        server.route(QStringLiteral("GET"), path, [srv, answered](const StandInRequest& request) {
            return reportList(*srv, *answered, request);
        });
        server.route(QStringLiteral("GET"), path + QStringLiteral("/export"),
                     [srv, answered](const StandInRequest& request) {
                         return reportCsv(*srv, *answered, request);
                     });
    }
}

} // namespace kiv::standin
