/*
 * Tests for reading stocktake answers into summaries, lines and details, where the tolerance
 * differs from field to field. Absent or null counts read 0, but a summary count of the wrong type
 * or out of range raises strictjson::ReadError. Line quantities are more lenient: text is parsed,
 * and text that is no number falls back without an error. The table slots supply JSON and expected
 * records to the slots of the same name, while the detail checks are written out directly.
 */
#include "core/offline/JsonCompare.h"
#include "core/utils/StrictJson.h"
#include "features/inventory/domain/Stocktake.h"

#include <QTest>

using namespace kiv;

Q_DECLARE_METATYPE(kiv::StocktakeLine)

class TestStocktake : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The stocktake answers are camelCase; snake_case keys are not read.
    void summaries_data() {
        QTest::addColumn<Json>("object");
        QTest::addColumn<StocktakeSummary>("expected");
        QTest::newRow("full")
            << Json::parse(
                   R"({"id": "st-1", "reference": "CC-1", "mode": "guided", "status": "counting",
                "warehouseId": "wh-1", "lineCount": 5, "countedCount": 3, "varianceCount": 1})")
            << StocktakeSummary{"st-1", "CC-1", "guided", "counting", "wh-1", 5, 3, 1};
        // A null status reads as empty text, but a missing mode falls back to "blind" so that the
        // record has a usable mode.
        QTest::newRow("no mode reads blind, absent counts 0, number ids as digits")
            << Json::parse(R"({"id": 7, "warehouseId": 9, "status": null, "lineCount": null})")
            << StocktakeSummary{"7", "", "blind", "", "9", 0, 0, 0};
        // The cut goes toward zero, not down: 4.9 gives 4 and -1.5 gives -1, not -2. A negative
        // count is not refused.
        QTest::newRow("a fraction is cut to its integer part")
            << Json::parse(R"({"id": "st-2", "warehouseId": "wh-1", "lineCount": 4.9,
                               "countedCount": -1.5})")
            << StocktakeSummary{"st-2", "", "blind", "", "wh-1", 4, -1, 0};
        // The missing warehouseId reads as the text "null", not as an empty string.
        QTest::newRow("snake_case is not read")
            << Json::parse(R"({"id": "st-3", "warehouse_id": "wh-1", "line_count": 5})")
            << StocktakeSummary{"st-3", "", "blind", "", "null", 0, 0, 0};
    }
    void summaries() {
        QFETCH(Json, object);
        QFETCH(StocktakeSummary, expected);
        const StocktakeSummary read = StocktakeSummary::fromJson(object);
        // Comparing field by field lets a failing row name the field that differs.
        QCOMPARE(read.id, expected.id);
        QCOMPARE(read.reference, expected.reference);
        QCOMPARE(read.mode, expected.mode);
        QCOMPARE(read.status, expected.status);
        QCOMPARE(read.warehouseId, expected.warehouseId);
        QCOMPARE(read.lineCount, expected.lineCount);
        QCOMPARE(read.countedCount, expected.countedCount);
        QCOMPARE(read.varianceCount, expected.varianceCount);
    }

    // Only an absent or null count may become 0. Other wrong values must fail, because a silent 0
    // would look like a real count.
    void countsThatAreNotNumbersFail_data() {
        QTest::addColumn<Json>("object");
        QTest::newRow("line count as text") << Json{{"id", "st-1"}, {"lineCount", "5"}};
        QTest::newRow("counted as bool") << Json{{"id", "st-1"}, {"countedCount", true}};
        QTest::newRow("variance as list") << Json{{"id", "st-1"}, {"varianceCount", Json::array()}};
        // The largest 32-bit int is 2147483647, so this value is the first one too big and must
        // not wrap to a negative count.
        QTest::newRow("line count beyond an int") << Json::parse(R"({"lineCount": 2147483648})");
        // This is one more than an unsigned 64-bit integer can hold, so the parser keeps it as a
        // double. The range check has to cover that form too.
        QTest::newRow("counted 2^64") << Json::parse(R"({"countedCount": 18446744073709551616})");
        QTest::newRow("variance 1e30") << Json::parse(R"({"varianceCount": 1e30})");
    }
    void countsThatAreNotNumbersFail() {
        QFETCH(Json, object);
        QVERIFY_THROWS_EXCEPTION(strictjson::ReadError, StocktakeSummary::fromJson(object));
    }

    // The two quantities fall back differently: an unreadable expectedQuantity is 0, while an
    // unreadable countedQuantity is an empty optional, meaning that nobody has counted the line
    // yet.
    void lines_data() {
        QTest::addColumn<Json>("object");
        QTest::addColumn<StocktakeLine>("expected");
        QTest::newRow("counted with a note")
            << Json::parse(
                   R"({"stockLocationId": "loc-1", "locationCode": "A-01", "productVariantId": "v-1",
                "variantSku": "SKU-1", "productName": "Cable", "expectedQuantity": "120.0",
                "countedQuantity": "118.5", "note": "Two torn"})")
            << StocktakeLine{"loc-1", "A-01", "v-1", "SKU-1",
                             "Cable", 120,    118.5, QStringLiteral("Two torn")};
        QTest::newRow("null count is not counted")
            << Json::parse(R"({"stockLocationId": "loc-1", "productVariantId": "v-1",
                               "expectedQuantity": 3, "countedQuantity": null})")
            << StocktakeLine{"loc-1", "", "v-1", "", "", 3, std::nullopt, std::nullopt};
        // An empty shelf is a valid result, so a count of 0 must fill the optional. Testing the
        // number for zero instead of the optional for a value would lose this difference.
        QTest::newRow("a count of 0 is counted")
            << Json::parse(R"({"stockLocationId": "loc-1", "productVariantId": "v-1",
                               "countedQuantity": 0})")
            << StocktakeLine{"loc-1", "", "v-1", "", "", 0, 0.0, std::nullopt};
        QTest::newRow("unparsable count is not counted, unparsable expected is 0")
            << Json::parse(R"({"stockLocationId": 5, "productVariantId": 6,
                               "expectedQuantity": "many", "countedQuantity": "some"})")
            << StocktakeLine{"5", "", "6", "", "", 0, std::nullopt, std::nullopt};
    }
    void lines() {
        QFETCH(Json, object);
        QFETCH(StocktakeLine, expected);
        QCOMPARE(StocktakeLine::fromJson(object), expected);
    }

    void details() {
        // Missing and null lines both mean a stocktake without lines, not an error.
        QVERIFY(StocktakeDetail::fromJson(Json{{"id", "st-1"}}).lines.empty());
        QVERIFY(StocktakeDetail::fromJson(Json{{"lines", nullptr}}).lines.empty());
        // The entry "x" is no object and is skipped, while the entries around it keep their order.
        // Three entries leave two lines, with "b" at index 1.
        const StocktakeDetail detail = StocktakeDetail::fromJson(Json::parse(
            R"({"lines": [{"stockLocationId": "a", "productVariantId": "v"}, "x",
                          {"stockLocationId": "b", "productVariantId": "v"}]})"));
        QCOMPARE(detail.lines.size(), size_t(2));
        QCOMPARE(detail.lines[1].stockLocationId, QStringLiteral("b"));
        // Leniency ends at the container: lines that are neither a list nor null raise an error,
        // as does an answer that is no object at all.
        QVERIFY_THROWS_EXCEPTION(strictjson::ReadError,
                                 StocktakeDetail::fromJson(Json{{"lines", "none"}}));
        QVERIFY_THROWS_EXCEPTION(strictjson::ReadError, StocktakeDetail::fromJson(Json()));
    }
};

QTEST_GUILESS_MAIN(TestStocktake)
#include "TestStocktake.moc"
