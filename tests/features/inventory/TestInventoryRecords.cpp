/*
 * Table-driven Qt tests that feed JSON answers to the fromJson readers of the inventory records
 * and compare what comes out with records written by hand. A slot ending in _data fills a table,
 * and the slot of the same name then runs once per row, fetching the columns by the exact names
 * given there. The remaining slots call their subject directly, covering movement dates, alert
 * thresholds, outcome names and the copy rules of the inventory state. The slots share no state,
 * so a single one can be run alone.
 */
#include "core/offline/JsonCompare.h"
#include "features/inventory/domain/InventoryRecords.h"

#include <QTest>

using namespace kiv;

// Test values travel through QVariant between addColumn, newRow and QFETCH, so the record must be
// known to Qt's meta-type system.
Q_DECLARE_METATYPE(kiv::StockLevel)

class TestInventoryRecords : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The inventory answers are snake_case; camelCase keys are not read.
    void stockLevels_data() {
        QTest::addColumn<Json>("object");
        QTest::addColumn<StockLevel>("expected");
        // The record lists variant and location before product and warehouse, unlike the JSON, so
        // check the order when adding a field. The answer's reserved_quantity of "4" is not
        // carried over: the last field stays 0.
        QTest::newRow("full")
            << Json::parse(
                   R"({"product_id": "p-1", "product_variant_id": "v-1", "stock_location_id": "loc-1",
                "warehouse_id": "wh-1", "location_name": "A-01-01", "quantity": "120.5",
                "reserved_quantity": "4"})")
            << StockLevel{"v-1", "loc-1", "p-1", "wh-1", "A-01-01", 120.5, 0};
        QTest::newRow("ids converted, a missing variant or location empty, quantity as number")
            << Json::parse(R"({"product_id": 7, "product_variant_id": 8, "quantity": 3})")
            << StockLevel{"8", "", "7", "", "", 3, 0};
        QTest::newRow("unparsable quantity reads 0, null ids empty")
            << Json::parse(R"({"product_id": "p", "quantity": "lots", "warehouse_id": null,
                "product_variant_id": null, "stock_location_id": null})")
            << StockLevel{"", "", "p", "", "", 0, 0};
        // Json::parse throws on a number that overflows a double, so this row goes through
        // parseJson instead. With product_id absent the record holds the text "null", whereas a
        // missing location or warehouse id becomes empty.
        QTest::newRow("quantity beyond a double reads 0")
            << *parseJson(R"({"product_variant_id": "v", "quantity": 1e400})")
            << StockLevel{"v", "", "null", "", "", 0, 0};
        // The key quantity is spelled the same in both styles, which is why 2 still arrives while
        // both camelCase ids are ignored.
        QTest::newRow("camelCase is not read")
            << Json::parse(R"({"productId": "p", "productVariantId": "v", "quantity": 2})")
            << StockLevel{"", "", "null", "", "", 2, 0};
    }
    void stockLevels() {
        QFETCH(Json, object);
        QFETCH(StockLevel, expected);
        QCOMPARE(StockLevel::fromJson(object), expected);
    }

    // A reference is split off only when the note's very last character closes a pair with no
    // further parentheses inside. "Count correction (ST-104)" gives the text "Count correction",
    // without the blank before the pair, and the reference "ST-104".
    void movementNoteSplit_data() {
        QTest::addColumn<Json>("note");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reference");
        QTest::newRow("trailing reference")
            << Json("Count correction (ST-104)") << "Count correction"
            << "ST-104";
        QTest::newRow("parentheses in the middle stay")
            << Json("Moved (a) later") << "Moved (a) later"
            << "";
        QTest::newRow("nested parentheses are no reference") << Json("Odd (a (b))") << "Odd (a (b))"
                                                             << "";
        QTest::newRow("only the last pair counts")
            << Json("Split (a) then (TR-9)") << "Split (a) then"
            << "TR-9";
        QTest::newRow("a blank after the pair keeps it whole")
            << Json("Late (TR-1) ") << "Late (TR-1) "
            << "";
        QTest::newRow("reference only") << Json("(MAN-1)") << ""
                                        << "MAN-1";
        // An empty pair is still cut from the text, although the reference it yields is empty.
        QTest::newRow("empty pair") << Json("Checked ()") << "Checked"
                                    << "";
        // Trimming belongs to the split: a note without a trailing pair keeps its outer blanks.
        QTest::newRow("untrimmed note without reference stays untrimmed")
            << Json("  spaced  ") << "  spaced  "
            << "";
        QTest::newRow("null note") << Json() << ""
                                   << "";
    }
    void movementNoteSplit() {
        QFETCH(Json, note);
        QFETCH(QString, text);
        QFETCH(QString, reference);
        // The note is always present as a key, so the null row tests an explicit null and not a
        // missing note.
        const StockMovement movement = StockMovement::fromJson(Json{{"id", "m"}, {"note", note}});
        QCOMPARE(movement.note, text);
        QCOMPARE(movement.reference, reference);
    }

    void movementFields() {
        // Passed as the second argument, this is the date a movement gets when its own cannot be
        // read. It differs from the occurred_at below, so the two cannot be mistaken for each
        // other.
        const QDateTime readAt(QDate(2026, 2, 1), QTime(12, 0));
        const StockMovement moved = StockMovement::fromJson(
            Json::parse(R"({"id": 5, "product_id": "p", "from_warehouse_id": "a",
                            "to_warehouse_id": null, "quantity": "2.5",
                            "movement_type": "transfer", "occurred_at": "2026-01-04T16:40:00Z"})"),
            readAt);
        QCOMPARE(moved.id, QStringLiteral("5"));
        QCOMPARE(moved.fromWarehouseId, std::optional<QString>("a"));
        // A null warehouse becomes an empty optional, not an empty string, so "no warehouse" stays
        // distinct from an id.
        QCOMPARE(moved.toWarehouseId, std::optional<QString>());
        QCOMPARE(moved.quantity, 2.5);
        // The record stores the display label, not the raw movement_type "transfer".
        QCOMPARE(moved.type, QStringLiteral("Transfer"));
        QCOMPARE(moved.occurredAt, QDateTime(QDate(2026, 1, 4), QTime(16, 40), Qt::UTC));
        // Text that is no date and a missing key are treated alike: both fall back to readAt. The
        // missing movement_type gives an empty type.
        const StockMovement undated =
            StockMovement::fromJson(Json{{"id", "m"}, {"occurred_at", "yesterday"}}, readAt);
        QCOMPARE(undated.occurredAt, readAt);
        QCOMPARE(undated.type, QString());
        QCOMPARE(StockMovement::fromJson(Json{{"id", "m"}}, readAt).occurredAt, readAt);
    }

    // Labels are looked up by exact, case-sensitive match. Whatever is not in the list comes back
    // unchanged, so a new server type shows its raw name instead of nothing.
    void movementLabels_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("label");
        QTest::newRow("adjustment") << "adjustment"
                                    << "Manual Adjustment";
        QTest::newRow("transfer") << "transfer"
                                  << "Transfer";
        QTest::newRow("receipt") << "receipt"
                                 << "Procurement";
        QTest::newRow("sale") << "sale"
                              << "Sales Deduction";
        QTest::newRow("return") << "return"
                                << "Return";
        QTest::newRow("stocktake") << "stocktake"
                                   << "Stocktake";
        QTest::newRow("anything else unchanged") << "write_off"
                                                 << "write_off";
        QTest::newRow("case matters") << "Adjustment"
                                      << "Adjustment";
    }
    void movementLabels() {
        QFETCH(QString, type);
        QFETCH(QString, label);
        QCOMPARE(StockMovement::movementLabel(type), label);
    }

    void lowStockAlerts() {
        const LowStockAlert alert = LowStockAlert::fromJson(Json::parse(
            R"({"product_id": "p", "product_name": "Paper", "warehouse_id": "wh",
                "low_threshold": "20.0", "critical_threshold": 5, "status": "low"})"));
        // Thresholds may arrive as text or as numbers: "20.0" reads 20 and 5 reads 5. The extra
        // parentheses keep the commas inside the braces from splitting the macro's arguments.
        QCOMPARE(alert, (LowStockAlert{"p", QStringLiteral("wh"), 20, 5}));
        // A threshold that cannot be parsed and one that is missing both read 0, and a null
        // warehouse leaves the optional empty.
        QCOMPARE(LowStockAlert::fromJson(
                     Json{{"product_id", "p"}, {"warehouse_id", nullptr}, {"low_threshold", "x"}}),
                 (LowStockAlert{"p", std::nullopt, 0, 0}));
    }

    void outcomesAndCopies() {
        QCOMPARE(toString(AdjustmentOutcome::pendingApproval),
                 QStringLiteral("AdjustmentOutcome.pendingApproval"));
        QCOMPARE(toString(AdjustmentOutcome::draftQueued),
                 QStringLiteral("AdjustmentOutcome.draftQueued"));
        // copyWith takes a set of named changes, and a field that is not named keeps its old
        // value. An omitted errorMessage therefore cannot mean "remove it", which is why clearing
        // needs its own flag.
        const InventoryState failed =
            InventoryState{}.copyWith({.isLoading = true, .errorMessage = QStringLiteral("Down")});
        QCOMPARE(failed.copyWith({.isLoading = false}).errorMessage,
                 std::optional<QString>("Down"));
        // When both are given, clearError wins over the new message.
        QCOMPARE(
            failed.copyWith({.errorMessage = QStringLiteral("x"), .clearError = true}).errorMessage,
            std::optional<QString>());
        QCOMPARE(failed.copyWith({}).isLoading, true);
    }
};

QTEST_GUILESS_MAIN(TestInventoryRecords)
#include "TestInventoryRecords.moc"
