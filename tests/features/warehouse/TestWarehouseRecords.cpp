/*
 * Checks how warehouse, bin and dispatch records are read from JSON, written back for the API,
 * copied with changes, and turned into derived values such as a bin's display name or a task's
 * progress. Qt Test pairs a slot with the slot of the same name ending in _data, runs the latter
 * first to fill a table, then runs the test once per row, fetching columns by name. The readers
 * are held to two standards: ids, decimals and flags are read leniently and fall back to a
 * default, while whole numbers of the wrong type or range must throw. The writers are compared by
 * their JSON text or key order, so a reordered key counts as a failure. Slots share only the
 * constant pickFace, so they can run in any order.
 */
#include "core/utils/StrictJson.h"
#include "features/warehouse/domain/BinLocation.h"
#include "features/warehouse/domain/DispatchTask.h"
#include "features/warehouse/domain/WarehouseLocation.h"
#include "features/warehouse/domain/WarehouseState.h"

#include <QTest>

#include <optional>
#include <vector>

using namespace kiv;

namespace {

// Serves the tests that hold their JSON as a plain literal; table-driven tests carry it in a
// QString column and convert it with toStdString first.
Json parsed(const char* text) {
    return Json::parse(text);
}

// The JSON text of one value of an object.
QString dumped(const Json& object, const char* key) {
    // The quotes of a JSON string stay in the result, so a decimal sent as text ("100.0" in
    // quotes) can be told apart from a bare number such as 12.
    return QString::fromStdString(object.at(key).dump());
}

// Keys come out in the order the object iterates them. Comparing the result with a vector
// therefore checks order and completeness together.
std::vector<std::string> keysOf(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items())
        keys.push_back(key);
    return keys;
}

// Shared sample for the writer and copy tests. Kind and status are in display spelling so that the
// writer's conversion to service words shows up, maxVolume is zero to prove that a zero is still
// written, and 250.5 and 64.25 carry fractions. Designated initializers must follow the order in
// which the struct declares its members.
const BinLocation pickFace{.id = QStringLiteral("bin-7"),
                           .warehouseId = QStringLiteral("wh-1"),
                           .zone = QStringLiteral("A"),
                           .aisle = QStringLiteral("03"),
                           .rack = QStringLiteral("2"),
                           .code = QStringLiteral("B1"),
                           .itemCount = 40,
                           .maxCapacity = 100,
                           .shelf = QStringLiteral("4"),
                           .kind = QStringLiteral("Pick Face"),
                           .status = QStringLiteral("Active"),
                           .maxWeight = 250.5,
                           .maxVolume = 0,
                           .temperatureZone = QStringLiteral("Chilled"),
                           .hazardousMaterial = true,
                           .rotationPolicy = QStringLiteral("FEFO"),
                           .pickSequence = 12,
                           .reorderPoint = 15,
                           .cycleCountClass = QStringLiteral("A"),
                           .qrCode = QStringLiteral("QR-B1"),
                           .notes = QStringLiteral("Front row"),
                           .mapX = 120,
                           .mapY = 64.25};

} // namespace

// Registers the type with Qt's meta-type system, through which test columns store and fetch their
// values. The macro has to stand outside any namespace and ahead of the first use of the type in a
// column.
Q_DECLARE_METATYPE(std::optional<double>)

class TestWarehouseRecords : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Values are streamed in the order the columns were added, and each must have exactly its
    // column's type. That is why the capacity is written 0.0 and not 0, and the latitude is
    // wrapped in std::optional.
    void warehouseReader_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("receivingDocks");
        QTest::addColumn<std::optional<double>>("latitude");
        QTest::addColumn<bool>("transferEnabled");
        QTest::addColumn<double>("capacity");

        // A typed empty optional; a bare std::nullopt would not match the column's type.
        const std::optional<double> none;
        // Three conversions in one row: the number 42 becomes the text "42", 2.9 docks are cut to
        // 2 and not rounded to 3, and a capacity sent as text is parsed to 1250.5.
        QTest::newRow("number id becomes its digits")
            << R"({"id": 42, "receiving_dock_count": 2.9, "capacity_units": "1250.5"})"
            << "42" << 2 << none << true << 1250.5;
        // A missing id yields the four-letter text "null", not an empty string, so code that looks
        // for a record without an id cannot rely on isEmpty().
        QTest::newRow("absent id reads null") << R"({})"
                                              << "null" << 0 << none << true << 0.0;
        QTest::newRow("latitude as text") << R"({"id": "w", "latitude": "11.55"})"
                                          << "w" << 0 << std::optional(11.55) << true << 0.0;
        QTest::newRow("latitude as number") << R"({"id": "w", "latitude": -33.9})"
                                            << "w" << 0 << std::optional(-33.9) << true << 0.0;
        // Must give no value instead of 0, because latitude 0 is a real place on the equator.
        QTest::newRow("empty latitude is no coordinate") << R"({"id": "w", "latitude": ""})"
                                                         << "w" << 0 << none << true << 0.0;
        QTest::newRow("transfer disabled only by literal false")
            << R"({"id": "w", "transfer_enabled": false})"
            << "w" << 0 << none << false << 0.0;
        // The text "false" is not the JSON literal, so the flag keeps its default of true.
        QTest::newRow("transfer text false still enabled")
            << R"({"id": "w", "transfer_enabled": "false"})"
            << "w" << 0 << none << true << 0.0;
        // A null dock count is treated like an absent one and gives 0, unlike a count sent as
        // text, which wholeNumbersRefused expects to throw. Capacity is lenient: the unreadable
        // "lots" becomes 0.0.
        QTest::newRow("null dock count is the default")
            << R"({"id": "w", "receiving_dock_count": null, "capacity_units": "lots"})"
            << "w" << 0 << none << true << 0.0;
    }
    void warehouseReader() {
        QFETCH(QString, json);
        QFETCH(QString, id);
        QFETCH(int, receivingDocks);
        QFETCH(std::optional<double>, latitude);
        QFETCH(bool, transferEnabled);
        QFETCH(double, capacity);

        const WarehouseLocation w = WarehouseLocation::fromJson(Json::parse(json.toStdString()));
        QCOMPARE(w.id, id);
        QCOMPARE(w.receivingDockCount, receivingDocks);
        // Compares the optionals themselves, so an empty latitude and a latitude of 0.0 count as
        // different.
        QCOMPARE(w.latitude, latitude);
        QCOMPARE(w.transferEnabled, transferEnabled);
        QCOMPARE(w.capacityUnits, capacity);
    }

    // Only the id is given, so each value checked here comes from the reader's own defaults. The
    // name has no default word and stays empty.
    void warehouseReaderDefaults() {
        const WarehouseLocation w = WarehouseLocation::fromJson(parsed(R"({"id": "w1"})"));
        QCOMPARE(w.warehouseType, QStringLiteral("Distribution Center"));
        QCOMPARE(w.status, QStringLiteral("active"));
        QCOMPARE(w.timezone, QStringLiteral("UTC"));
        QCOMPARE(w.name, QString());
        QCOMPARE(w.longitude, std::optional<double>());
    }

    // A whole number must be a JSON number within range: text under such a key, or a number
    // an integer cannot hold, fails the whole read.
    void wholeNumbersRefused_data() {
        // Selects which of the three readers gets the JSON; see the branches in
        // wholeNumbersRefused.
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("json");
        QTest::newRow("dock count as text") << "warehouse"
                                            << R"({"id": "w", "receiving_dock_count": "2"})";
        // A boolean must not slip through as the number 1.
        QTest::newRow("dispatch docks as true") << "warehouse"
                                                << R"({"id": "w", "dispatch_dock_count": true})";
        QTest::newRow("pick sequence as text") << "bin"
                                               << R"({"id": "b", "pick_sequence": "3"})";
        // The bad value sits inside one item, yet the read of the whole task has to fail; the item
        // is not just dropped.
        QTest::newRow("item version as text")
            << "dispatch"
            << R"({"id": "d", "items": [{"id": "i", "resource_version": "2"}]})";
        // An object in place of the list is refused, whereas dispatchWithoutItemsOrTime expects
        // null or absent items to give an empty list.
        QTest::newRow("items not a list") << "dispatch"
                                          << R"({"id": "d", "items": {"id": "i"}})";
        // Pastes the number into the JSON as text, so that values too large for any C++ integer
        // type reach the parser exactly as written.
        const auto item = [](const char* version) {
            return QStringLiteral(R"({"id": "d", "items": [{"id": "i", "resource_version": %1}]})")
                .arg(QLatin1String(version));
        };
        // Each value lies outside the signed 64-bit range, from -2^63 to 2^63 - 1. The first is
        // 2^64, whose low 64 bits are all zero and would pass as 0 if merely cut off; the third is
        // 2^63, one above the maximum; -9.3e18 is just under the minimum of about -9.22e18. They
        // are tried on a dock count, held as an int, and on an item version, held as a qint64.
        for (const char* number : {"18446744073709551616", "18447407370955161529",
                                   "9223372036854775808", "1e30", "-1e30", "-9.3e18"}) {
            // addRow builds the row name printf-style, which gives each number its own name in the
            // test report.
            QTest::addRow("dock count %s", number)
                << "warehouse"
                << QStringLiteral(R"({"id": "w", "dispatch_dock_count": %1})")
                       .arg(QLatin1String(number));
            QTest::addRow("item version %s", number) << "dispatch" << item(number);
        }
        // 2^31, one more than a 32-bit int can hold. It would fit in 64 bits, so this row tests
        // the narrower range of the field itself.
        QTest::newRow("dock count beyond an int")
            << "warehouse"
            << R"({"id": "w", "receiving_dock_count": 2147483648})";
        // One below the smallest 32-bit int, -2147483648.
        QTest::newRow("pick sequence below an int")
            << "bin"
            << R"({"id": "b", "pick_sequence": -2147483649})";
        QTest::newRow("pick sequence 2^64")
            << "bin"
            << R"({"id": "b", "pick_sequence": 18446744073709551616})";
    }
    // The JSON is parsed before the exception checks, so a malformed row shows up as a test error
    // and cannot pass for a refusal. Any record word other than "warehouse" or "bin" goes to the
    // dispatch reader, so a misspelt word in a new row would silently test the wrong type.
    void wholeNumbersRefused() {
        QFETCH(QString, record);
        QFETCH(QString, json);
        const Json object = Json::parse(json.toStdString());
        if (record == QLatin1String("warehouse"))
            QVERIFY_THROWS_EXCEPTION(strictjson::ReadError, WarehouseLocation::fromJson(object));
        else if (record == QLatin1String("bin"))
            QVERIFY_THROWS_EXCEPTION(strictjson::ReadError, BinLocation::fromJson(object));
        else
            QVERIFY_THROWS_EXCEPTION(strictjson::ReadError, DispatchTask::fromJson(object));
    }

    // Expected values are complete JSON texts, which pins the key order and also the absence of an
    // id: w has the id "wh-1", but it does not appear in the body.
    void warehouseWriter_data() {
        QTest::addColumn<std::optional<QString>>("storeId");
        QTest::addColumn<QString>("expected");
        // Shared by both rows, from the name key to the closing brace; each row supplies the
        // opening. Dock counts are bare numbers, while capacity and latitude are decimals in
        // quotes, so 5 becomes "5.0". An unset longitude is written as null and not left out.
        const QString tail = QStringLiteral(
            R"("name":"Central DC","code":"CDC","address":"1 Dock Rd",)"
            R"("warehouse_type":"Retail Store","status":"maintenance","contact_name":"Ana",)"
            R"("email":"ana@kiv.test","phone":"+1 555","manager_name":"Bo","timezone":"UTC",)"
            R"("operating_hours":"08-18","receiving_dock_count":2,"dispatch_dock_count":3,)"
            R"("capacity_units":"5.0","notes":"n","latitude":"11.55","longitude":null,)"
            R"("place_id":"p1","transfer_enabled":false})");
        QTest::newRow("with the store") << std::optional(QStringLiteral("store-1"))
                                        << QStringLiteral(R"({"store_id":"store-1",)") + tail;
        // Without a store the store_id key is missing altogether, not null.
        QTest::newRow("without a store") << std::optional<QString>() << QStringLiteral("{") + tail;
    }
    void warehouseWriter() {
        QFETCH(std::optional<QString>, storeId);
        QFETCH(QString, expected);
        // Status is given as "Maintenance" and expected as "maintenance", while the type "Retail
        // Store" must keep its capitals and blank: only one of the two is converted.
        const WarehouseLocation w{.id = QStringLiteral("wh-1"),
                                  .name = QStringLiteral("Central DC"),
                                  .code = QStringLiteral("CDC"),
                                  .address = QStringLiteral("1 Dock Rd"),
                                  .warehouseType = QStringLiteral("Retail Store"),
                                  .status = QStringLiteral("Maintenance"),
                                  .contactName = QStringLiteral("Ana"),
                                  .email = QStringLiteral("ana@kiv.test"),
                                  .phone = QStringLiteral("+1 555"),
                                  .managerName = QStringLiteral("Bo"),
                                  .timezone = QStringLiteral("UTC"),
                                  .operatingHours = QStringLiteral("08-18"),
                                  .receivingDockCount = 2,
                                  .dispatchDockCount = 3,
                                  .capacityUnits = 5,
                                  .notes = QStringLiteral("n"),
                                  .latitude = 11.55,
                                  .longitude = std::nullopt,
                                  .placeId = QStringLiteral("p1"),
                                  .transferEnabled = false};
        QCOMPARE(QString::fromStdString(w.toApiJson(storeId).dump()), expected);
    }

    // No row supplies status, temperature zone, rotation policy or cycle count class, so binReader
    // can check the same four defaults on each of them.
    void binReader_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("warehouseId");
        QTest::addColumn<double>("itemCount");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("hazardous");

        QTest::newRow("item count as text")
            << R"({"id": "b", "warehouse_id": "w", "item_count": "12.5"})"
            << "b"
            << "w" << 12.5 << "storage" << false;
        // A decimal comma makes the whole text unreadable. The result is 0.0, not the 12 that a
        // parser stopping at the comma would give.
        QTest::newRow("item count that is no number")
            << R"({"id": "b", "warehouse_id": "w", "item_count": "12,5"})"
            << "b"
            << "w" << 0.0 << "storage" << false;
        // The kind is kept in the service's spelling; the reader does not turn "pick_face" into
        // "Pick Face".
        QTest::newRow("number ids") << R"({"id": 7, "warehouse_id": 3, "kind": "pick_face"})"
                                    << "7"
                                    << "3" << 0.0 << "pick_face" << false;
        // Both ids fall back to the text "null", and "true" in quotes does not set the hazard
        // flag. Here the default is false, the reverse of transfer_enabled, where only a literal
        // false changes the value.
        QTest::newRow("no ids") << R"({"hazardous_material": "true"})"
                                << "null"
                                << "null" << 0.0 << "storage" << false;
        QTest::newRow("hazardous only by literal true")
            << R"({"id": "b", "warehouse_id": "w", "hazardous_material": true})"
            << "b"
            << "w" << 0.0 << "storage" << true;
    }
    void binReader() {
        QFETCH(QString, json);
        QFETCH(QString, id);
        QFETCH(QString, warehouseId);
        QFETCH(double, itemCount);
        QFETCH(QString, kind);
        QFETCH(bool, hazardous);
        const BinLocation bin = BinLocation::fromJson(Json::parse(json.toStdString()));
        QCOMPARE(bin.id, id);
        QCOMPARE(bin.warehouseId, warehouseId);
        QCOMPARE(bin.itemCount, itemCount);
        QCOMPARE(bin.kind, kind);
        QCOMPARE(bin.hazardousMaterial, hazardous);
        QCOMPARE(bin.status, QStringLiteral("active"));
        QCOMPARE(bin.temperatureZone, QStringLiteral("Ambient"));
        QCOMPARE(bin.rotationPolicy, QStringLiteral("FIFO"));
        QCOMPARE(bin.cycleCountClass, QStringLiteral("B"));
    }

    // Expects a body without id, warehouse_id and item_count, although pickFace sets all three: an
    // API write of a bin does not send them.
    void binWriter() {
        const Json body = pickFace.toApiJson();
        const std::vector<std::string> keys{"code",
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
        // Checked before the single values; on a mismatch QCOMPARE leaves the test, so the lookups
        // below run only once the keys are known to be present.
        QCOMPARE(keysOf(body), keys);
        QCOMPARE(dumped(body, "kind"), QStringLiteral(R"("pick_face")"));
        QCOMPARE(dumped(body, "status"), QStringLiteral(R"("active")"));
        // pickFace has no name of its own; the text is built from zone, aisle, rack and code in
        // the form that the displayName test spells out.
        QCOMPARE(dumped(body, "name"), QStringLiteral(R"("A - 03 - R2 - B1")"));
        // Capacities, weights and map positions travel as quoted decimals with at least one digit
        // after the point, so 100 becomes "100.0". The pick sequence below is a bare number.
        QCOMPARE(dumped(body, "max_capacity"), QStringLiteral(R"("100.0")"));
        QCOMPARE(dumped(body, "max_weight"), QStringLiteral(R"("250.5")"));
        QCOMPARE(dumped(body, "max_volume"), QStringLiteral(R"("0.0")"));
        QCOMPARE(dumped(body, "pick_sequence"), QStringLiteral(R"(12)"));
        QCOMPARE(dumped(body, "hazardous_material"), QStringLiteral(R"(true)"));
        QCOMPARE(dumped(body, "map_y"), QStringLiteral(R"("64.25")"));
    }

    // The rule is lower case with an underscore for each blank. A word already in the service's
    // spelling passes through unchanged, so converting twice does no harm.
    void kindWords_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("word");
        QTest::newRow("two words") << "Pick Face"
                                   << "pick_face";
        QTest::newRow("already the service's word") << "pick_face"
                                                    << "pick_face";
        QTest::newRow("one word") << "Quarantine"
                                  << "quarantine";
        // Two blanks in a row give two underscores; runs are not collapsed into one.
        QTest::newRow("every blank") << "Cold  Store Room"
                                     << "cold__store_room";
    }
    void kindWords() {
        QFETCH(QString, kind);
        QFETCH(QString, word);
        QCOMPARE(BinLocation::kindWord(kind), word);
    }

    // Parts are joined by " - " in the order zone, aisle, rack, code, and the rack gets an R in
    // front. An empty part disappears together with its separator, and an empty rack leaves no
    // lone R behind.
    void displayName_data() {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("aisle");
        QTest::addColumn<QString>("rack");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("every part") << "A"
                                    << "03"
                                    << "2"
                                    << "B1"
                                    << "A - 03 - R2 - B1";
        QTest::newRow("empty aisle and rack") << "Z"
                                              << ""
                                              << ""
                                              << "C7"
                                              << "Z - C7";
        QTest::newRow("only a code") << ""
                                     << ""
                                     << ""
                                     << "RCV-01"
                                     << "RCV-01";
        // The hyphen inside the code "A-02" belongs to the code and stays as it is; only the
        // spaced hyphen separates parts.
        QTest::newRow("empty zone and aisle") << ""
                                              << ""
                                              << "4"
                                              << "A-02"
                                              << "R4 - A-02";
    }
    void displayName() {
        QFETCH(QString, zone);
        QFETCH(QString, aisle);
        QFETCH(QString, rack);
        QFETCH(QString, code);
        QFETCH(QString, name);
        const BinLocation bin{.zone = zone, .aisle = aisle, .rack = rack, .code = code};
        QCOMPARE(bin.displayName(), name);
    }

    void binCopyMovesOnlyTheMapPosition() {
        const BinLocation moved = pickFace.copyWith({.mapX = 300, .mapY = 12});
        QCOMPARE(moved.mapX, 300.0);
        QCOMPARE(moved.mapY, 12.0);
        // Puts the two old coordinates back and compares the whole record. If copyWith had altered
        // another field that the comparison covers, it would show here without listing the fields
        // one by one.
        BinLocation back = moved;
        back.mapX = pickFace.mapX;
        back.mapY = pickFace.mapY;
        QCOMPARE(back, pickFace);
        // A coordinate left out of the change set keeps its old value; it is not reset to 0.
        QCOMPARE(pickFace.copyWith({.mapY = 1}).mapX, pickFace.mapX);
    }

    // The four known words become display words. Anything else is passed through untouched, and
    // matching is case-sensitive, so "PACKED" is not recognised as "packed". A missing or null
    // status means "Picking".
    void dispatchStatus_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("status");
        QTest::newRow("picking") << R"({"status": "picking"})"
                                 << "Picking";
        QTest::newRow("packed") << R"({"status": "packed"})"
                                << "Packed";
        QTest::newRow("dispatched") << R"({"status": "dispatched"})"
                                    << "Dispatched";
        QTest::newRow("cancelled") << R"({"status": "cancelled"})"
                                   << "Cancelled";
        QTest::newRow("a word outside the four") << R"({"status": "on_hold"})"
                                                 << "on_hold";
        QTest::newRow("capitals are another word") << R"({"status": "PACKED"})"
                                                   << "PACKED";
        QTest::newRow("absent") << R"({})"
                                << "Picking";
        QTest::newRow("null") << R"({"status": null})"
                              << "Picking";
    }
    void dispatchStatus() {
        QFETCH(QString, json);
        QFETCH(QString, status);
        QCOMPARE(DispatchTask::fromJson(Json::parse(json.toStdString())).status, status);
    }

    // Mixes value forms on purpose: ids as numbers, a quantity as text, a fractional version, and
    // a list element that is not an object.
    void dispatchReader() {
        const DispatchTask task = DispatchTask::fromJson(parsed(R"({
            "id": 901, "dispatch_number": "DSP-1", "sales_order_ref": "SO-1", "customer": "Cafe",
            "created_at": "2026-01-05T08:30:00Z",
            "items": [
                {"id": 11, "product_variant_id": 5001, "product_name": "Cable", "product_sku": "C1",
                 "quantity": "4.0", "stock_location_id": "bin-1", "is_picked": true,
                 "resource_version": 3.7},
                "not a line",
                {"id": "12"}
            ]})"));
        QCOMPARE(task.id, QStringLiteral("901"));
        QCOMPARE(task.createdAt, QDateTime(QDate(2026, 1, 5), QTime(8, 30), Qt::UTC));
        // Three elements go in and two come out, because the bare text is skipped without failing
        // the read. The item with id "12" therefore moves up to index 1. QCOMPARE returns on a
        // mismatch, so the indexing below is reached only with two items.
        QCOMPARE(task.items.size(), 2);
        const DispatchItem& first = task.items[0];
        QCOMPARE(first.id, QStringLiteral("11"));
        QCOMPARE(first.productId, QStringLiteral("5001"));
        QCOMPARE(first.quantity, 4.0);
        QCOMPARE(first.stockLocationId, QStringLiteral("bin-1"));
        QVERIFY(first.isPicked);
        // 3.7 is cut to 3, the same way as a fractional dock count.
        QCOMPARE(first.resourceVersion, qint64(3));
        const DispatchItem& second = task.items[1];
        // An item without a version starts at 1, not 0, while its missing product and location ids
        // read as the text "null".
        QCOMPARE(second.resourceVersion, qint64(1));
        QCOMPARE(second.productId, QStringLiteral("null"));
        QCOMPARE(second.stockLocationId, QStringLiteral("null"));
        QVERIFY(!second.isPicked);
    }

    void dispatchWithoutItemsOrTime() {
        // Taken before the reads so that, together with the later clock reading, it brackets the
        // time the reader falls back to.
        const QDateTime before = QDateTime::currentDateTime();
        // The first text lacks both keys; the second has null items and a time that cannot be
        // parsed. Both must give an empty list and the current time.
        for (const char* json : {R"({"id": "d"})", R"({"id": "d", "items": null,
                                   "created_at": "yesterday"})"}) {
            const DispatchTask task = DispatchTask::fromJson(parsed(json));
            QVERIFY(task.items.isEmpty());
            // The second of slack tolerates a fallback time that has lost its fraction of a second
            // and so lies slightly before the start.
            QVERIFY(task.createdAt >= before.addSecs(-1));
            QVERIFY(task.createdAt <= QDateTime::currentDateTime());
        }
    }

    // Picking accounts for the first 0.33 of the way, scaled by the share of picked items: two of
    // four gives 0.5 * 0.33 = 0.165. Packed and Dispatched have fixed values of 0.66 and 1.0
    // whatever the items say, even when one is unpicked.
    void progress_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QList<bool>>("picked");
        QTest::addColumn<double>("progress");
        // With no items there is no share to compute (0 / 0), so the full 0.33 is expected.
        QTest::newRow("no items") << "Picking" << QList<bool>{} << 0.33;
        QTest::newRow("none picked") << "Picking" << QList<bool>{false, false} << 0.0;
        QTest::newRow("two of four") << "Picking" << QList<bool>{true, false, true, false} << 0.165;
        QTest::newRow("all picked") << "Picking" << QList<bool>{true, true} << 0.33;
        QTest::newRow("packed") << "Packed" << QList<bool>{false} << 0.66;
        QTest::newRow("dispatched") << "Dispatched" << QList<bool>{} << 1.0;
        // Cancelled has no fixed value and uses the picking formula: 1 / 2 * 0.33 = 0.165.
        QTest::newRow("cancelled follows the picks")
            << "Cancelled" << QList<bool>{true, false} << 0.165;
    }
    void progress() {
        QFETCH(QString, status);
        QFETCH(QList<bool>, picked);
        QFETCH(double, progress);
        DispatchTask task{.id = QStringLiteral("d"), .status = status};
        for (bool flag : picked)
            task.items.append(DispatchItem{.isPicked = flag});
        // QCOMPARE compares doubles with a small relative tolerance, so the product of a share and
        // 0.33 need not match the literal bit for bit.
        QCOMPARE(task.progress(), progress);
    }

    void dispatchCopies() {
        const DispatchTask task{.id = QStringLiteral("d"),
                                .dispatchNumber = QStringLiteral("DSP-1"),
                                .items = {DispatchItem{.id = QStringLiteral("i1")}}};
        const DispatchItem ticked = task.items[0].copyWith({.isPicked = true});
        QVERIFY(ticked.isPicked);
        QCOMPARE(ticked.id, QStringLiteral("i1"));
        // An empty change set must give an equal record; the same is checked for the task at the
        // end.
        QCOMPARE(task.items[0].copyWith({}), task.items[0]);
        // Items are replaced as a whole list. To tick one item, a caller copies that item and
        // passes a full new list, as done here.
        const DispatchTask copy = task.copyWith({.items = QList<DispatchItem>{ticked}});
        QCOMPARE(copy.items, QList<DispatchItem>{ticked});
        QCOMPARE(copy.dispatchNumber, task.dispatchNumber);
        QCOMPARE(task.copyWith({}), task);
    }

    // The load error is only kept or cleared; the operation error's switch wins over a new one.
    void stateCopyErrors() {
        WarehouseState failed;
        failed.loadError = QStringLiteral("Load failed.");
        failed.operationError = QStringLiteral("Old.");
        // Changing an unrelated field must leave both messages in place; errors do not vanish just
        // because loading starts again.
        const WarehouseState kept = failed.copyWith({.isLoading = true});
        QCOMPARE(kept.loadError, failed.loadError);
        QCOMPARE(kept.operationError, failed.operationError);
        QVERIFY(kept.isLoading);
        QCOMPARE(failed.copyWith({.clearLoadError = true}).loadError, std::optional<QString>());
        QCOMPARE(failed.copyWith({.operationError = QStringLiteral("New.")}).operationError,
                 std::optional(QStringLiteral("New.")));
        // Both the new text and the clear switch are set, and the result must be empty: the switch
        // beats the new message.
        QCOMPARE(
            failed.copyWith({.operationError = QStringLiteral("New."), .clearOperationError = true})
                .operationError,
            std::optional<QString>());
        // Fresh bins do not clear an earlier load error by themselves; the caller has to ask for
        // that with clearLoadError.
        const WarehouseState withBins =
            failed.copyWith({.bins = QList<BinLocation>{pickFace}, .usingOfflineSnapshot = true});
        QCOMPARE(withBins.bins, QList<BinLocation>{pickFace});
        QVERIFY(withBins.usingOfflineSnapshot);
        QCOMPARE(withBins.loadError, failed.loadError);
    }
};

// Generates a main function with a QCoreApplication, so the tests run without a display. The moc
// include after it is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestWarehouseRecords)
#include "TestWarehouseRecords.moc"
