/*
 * Pins down how report JSON is read, first field by field and then as whole valuation lines. The
 * first table names a reading, a JSON value and the expected result as text; readings() hands them
 * to readingOf, which calls the matching function and turns its result or its failure into text.
 * Numbers and times forgive unreadable input with a fallback, while counts throw on a present
 * value that is not a number. The valuation line tests then check that the same forgiving rules
 * hold for a line built by fromJson. The rows share no state and can run in any order.
 */
#include "core/utils/IsoTime.h"
#include "core/utils/StrictJson.h"
#include "features/reports/domain/InventoryValuationLine.h"
#include "features/reports/domain/ReportFields.h"

#include <QTest>

using namespace kiv;

namespace {

// The result of one reading of key "k" in {"k": value} ("-" leaves the key out), as text:
// "none" for none, "fails" when the reading throws.
QString readingOf(const QString& reading, const QString& value) {
    // The object is built outside the try block, so a slip in a row's JSON does not show up as a
    // failing reading.
    Json object = Json::object();
    if (value != u"-")
        object["k"] = Json::parse(value.toStdString());
    using namespace reportfields;
    // Brings optional results of different types to one text form, with "none" standing for an
    // empty optional.
    const auto optional = [](const auto& v) {
        if (!v)
            return QStringLiteral("none");
        // The choice must be made at compile time, because the number branch does not compile for
        // a QString. A whole count goes through double here, which is exact for the small values
        // in the table.
        if constexpr (std::is_same_v<std::decay_t<decltype(*v)>, QString>)
            return *v;
        else
            return QString::number(*v, 'g', 17);
    };
    try {
        if (reading == u"text")
            return text(object, "k");
        if (reading == u"text or D")
            return textOr(object, "k", QStringLiteral("D"));
        if (reading == u"optional text")
            return optional(optionalText(object, "k"));
        // 17 significant digits are enough to tell any two doubles apart. The price is that 1e300
        // prints as 1.0000000000000001e+300, while 15.5 is exact in binary and prints unchanged.
        if (reading == u"number")
            return QString::number(number(object, "k"), 'g', 17);
        if (reading == u"optional number")
            return optional(optionalNumber(object, "k"));
        if (reading == u"count")
            return QString::number(count(object, "k"));
        if (reading == u"optional count")
            return optional(optionalCount(object, "k"));
        if (reading == u"time") {
            // Times are compared as UTC text, so a shifted zone or lost milliseconds would show in
            // the result.
            const auto t = time(object, "k");
            return t ? isoUtc(*t) : QStringLiteral("none");
        }
        if (reading == u"time or epoch")
            return isoUtc(timeOrEpoch(object, "k"));
    } catch (const strictjson::ReadError&) {
        // Only a ReadError counts as a failing reading. Any other exception leaves this function
        // and is not turned into an expected result.
        return QStringLiteral("fails");
    }
    // Reached when a row names a reading that is not listed above. The text matches no expected
    // value in the table, so a misspelt name fails its row.
    return QStringLiteral("unknown reading");
}

} // namespace

class TestReportFields : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readings_data() {
        QTest::addColumn<QString>("reading");
        QTest::addColumn<QString>("value"); // JSON text, "-" for an absent key
        QTest::addColumn<QString>("expected");
        QTest::newRow("text of text") << "text"
                                      << R"("Cable")"
                                      << "Cable";
        // A text field accepts a number and gives its digits, so a code sent without quotes is
        // still readable.
        QTest::newRow("text of a number") << "text"
                                          << "12.5"
                                          << "12.5";
        QTest::newRow("text absent") << "text"
                                     << "-"
                                     << "";
        QTest::newRow("text null") << "text"
                                   << "null"
                                   << "";
        QTest::newRow("text with default, absent") << "text or D"
                                                   << "-"
                                                   << "D";
        QTest::newRow("text with default, null") << "text or D"
                                                 << "null"
                                                 << "D";
        // The default stands in for absent and null only. An empty text is a present value and
        // stays empty.
        QTest::newRow("text with default, empty text") << "text or D"
                                                       << R"("")"
                                                       << "";
        QTest::newRow("optional text absent") << "optional text"
                                              << "-"
                                              << "none";
        // A boolean also becomes its JSON word. The optional result is empty only where there is
        // no value to show.
        QTest::newRow("optional text of true") << "optional text"
                                               << "true"
                                               << "true";
        QTest::newRow("number") << "number"
                                << "15.5"
                                << "15.5";
        // Figures may arrive as quoted text and are read just like plain numbers.
        QTest::newRow("number as text") << "number"
                                        << R"("15.5")"
                                        << "15.5";
        // Unreadable text gives 0 and does not throw, so one bad figure does not stop the reading
        // of the rest.
        QTest::newRow("number unreadable") << "number"
                                           << R"("abc")"
                                           << "0";
        // Only a point separates decimals. The text is not cut at the comma, which would give 1,
        // but rejected as a whole and read as 0.
        QTest::newRow("number with a decimal comma") << "number"
                                                     << R"("1,5")"
                                                     << "0";
        QTest::newRow("number null") << "number"
                                     << "null"
                                     << "0";
        QTest::newRow("number huge") << "number"
                                     << "1e300"
                                     << "1.0000000000000001e+300";
        // 1e999 is beyond the range of a double. It reads as 0, so no infinity gets into later
        // sums.
        QTest::newRow("number beyond a double as text") << "number"
                                                        << R"("1e999")"
                                                        << "0";
        QTest::newRow("number negative") << "number"
                                         << "-3"
                                         << "-3";
        QTest::newRow("optional number absent") << "optional number"
                                                << "-"
                                                << "none";
        // A value that is present but unreadable gives 0, while "none" is kept for a field that is
        // not there. The two must stay distinct for optional numbers.
        QTest::newRow("optional number unreadable") << "optional number"
                                                    << R"("x")"
                                                    << "0";
        QTest::newRow("count whole") << "count"
                                     << "15"
                                     << "15";
        // The fraction is dropped, not rounded: 12.9 gives 12, where rounding would give 13.
        QTest::newRow("count cut toward zero") << "count"
                                               << "12.9"
                                               << "12";
        // Cutting goes toward zero on the negative side too: -12.9 gives -12, where rounding down
        // would give -13.
        QTest::newRow("count negative cut toward zero") << "count"
                                                        << "-12.9"
                                                        << "-12";
        QTest::newRow("count null") << "count"
                                    << "null"
                                    << "0";
        QTest::newRow("count absent") << "count"
                                      << "-"
                                      << "0";
        // Counts are stricter than numbers. Even text made of digits throws, while the number
        // reading above accepts "15.5" in quotes.
        QTest::newRow("count as numeric text fails") << "count"
                                                     << R"("12")"
                                                     << "fails";
        QTest::newRow("count as text fails") << "count"
                                             << R"("abc")"
                                             << "fails";
        QTest::newRow("count as true fails") << "count"
                                             << "true"
                                             << "fails";
        QTest::newRow("count as a list fails") << "count"
                                               << "[1]"
                                               << "fails";
        // A signed 64-bit integer ends near 9.2e18. Converting 1e30 to it would be undefined in
        // C++, so the reading has to refuse the value before converting.
        QTest::newRow("count beyond 64 bits fails") << "count"
                                                    << "1e30"
                                                    << "fails";
        QTest::newRow("optional count absent") << "optional count"
                                               << "-"
                                               << "none";
        // An optional count follows the same rules as a plain one: 7.99 is cut to 7, and text
        // still throws. Only absence is reported differently.
        QTest::newRow("optional count") << "optional count"
                                        << "7.99"
                                        << "7";
        QTest::newRow("optional count as text fails") << "optional count"
                                                      << R"("7")"
                                                      << "fails";
        // 14:07 at one hour ahead of UTC is 13:07 UTC, and the milliseconds are kept.
        QTest::newRow("time date-time with zone") << "time"
                                                  << R"("2026-03-05T14:07:09.123+01:00")"
                                                  << "2026-03-05T13:07:09.123Z";
        // Unlike an optional number, an unreadable time gives no value at all, because no neutral
        // time exists that could stand in for it.
        QTest::newRow("time unreadable") << "time"
                                         << R"("yesterday")"
                                         << "none";
        QTest::newRow("time absent") << "time"
                                     << "-"
                                     << "none";
        // For callers that need some time, unreadable and null input both become the start of
        // 1970.
        QTest::newRow("time with fallback, unreadable") << "time or epoch"
                                                        << R"("soon")"
                                                        << "1970-01-01T00:00:00.000Z";
        QTest::newRow("time with fallback, null") << "time or epoch"
                                                  << "null"
                                                  << "1970-01-01T00:00:00.000Z";
    }
    void readings() {
        QFETCH(QString, reading);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QCOMPARE(readingOf(reading, value), expected);
    }

    // The quantity is expected as text because the test prints it with QString::number, which
    // drops trailing zeros: "120.0" in the JSON appears as 120, and 7.5 stays 7.5.
    void valuationLine_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<double>("cost");
        QTest::addColumn<double>("value");
        // The figures arrive as quoted text and must still come out as numbers. The line is
        // consistent in itself: 120 times 6.75 is 810.
        QTest::newRow("full line")
            << R"({"product_sku": "CAB", "product_name": "Cable", "variant_sku": "CAB-BLK",
                   "quantity": "120.0", "functional_currency_code": "USD",
                   "weighted_unit_cost": "6.75", "value": "810.00"})"
            << "120"
            << "USD" << 6.75 << 810.0;
        // UNVALUED depends on the currency alone. A cost without a currency is kept as 2.5, but
        // the line still counts as unvalued, and the figures that are missing become 0.
        QTest::newRow("no currency, cost given") << R"({"weighted_unit_cost": 2.5})"
                                                 << "0"
                                                 << "UNVALUED" << 2.5 << 0.0;
        // A null currency is treated the same as an absent one.
        QTest::newRow("currency null") << R"({"functional_currency_code": null})"
                                       << "0"
                                       << "UNVALUED" << 0.0 << 0.0;
        QTest::newRow("quantity as text 7") << R"({"quantity": "7"})"
                                            << "7"
                                            << "UNVALUED" << 0.0 << 0.0;
        QTest::newRow("quantity as text 7.5") << R"({"quantity": "7.5"})"
                                              << "7.5"
                                              << "UNVALUED" << 0.0 << 0.0;
        // Neither an object in place of a quantity nor a text that is no number makes the line
        // fail. Both read as 0, so the rest of the report can still be shown.
        QTest::newRow("unreadable figures") << R"({"quantity": {}, "value": "n/a"})"
                                            << "0"
                                            << "UNVALUED" << 0.0 << 0.0;
    }
    void valuationLine() {
        QFETCH(QString, json);
        QFETCH(QString, quantity);
        QFETCH(QString, currency);
        QFETCH(double, cost);
        QFETCH(double, value);
        const InventoryValuationLine line =
            InventoryValuationLine::fromJson(Json::parse(json.toStdString()));
        QCOMPARE(QString::number(line.quantity), quantity);
        QCOMPARE(line.functionalCurrencyCode, currency);
        QCOMPARE(line.weightedUnitCost, cost);
        QCOMPARE(line.value, value);
    }

    void valuationLineTexts() {
        // A numeric product code becomes its digits, and a null code becomes an empty text, as in
        // the field table above.
        const InventoryValuationLine line = InventoryValuationLine::fromJson(
            Json::parse(R"({"product_sku": 4711, "product_name": "Lamp", "variant_sku": null})"));
        QCOMPARE(line.productSku, QStringLiteral("4711"));
        QCOMPARE(line.productName, QStringLiteral("Lamp"));
        // QCOMPARE treats a null and an empty QString as equal, so this checks only that there is
        // no text.
        QCOMPARE(line.variantSku, QString());
    }
};

QTEST_GUILESS_MAIN(TestReportFields)
#include "TestReportFields.moc"
