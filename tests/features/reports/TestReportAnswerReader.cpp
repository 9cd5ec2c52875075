/*
 * Compares ways of reading a report answer that must agree: through the decoded JSON tree,
 * straight from the text in one go, and from the text in turns of the event loop. Each reading
 * ends in an Outcome, its lines or its failure as text, and differenceOf puts two of them side by
 * side. differencesOf does so for every line type listed there, so one odd answer in a data row
 * tests them all. Further tests check that turns leave room for other work and that a whole load,
 * from the service's answer on, ends alike. initTestCase sets the time zone they all run in.
 */
#include "ReportTestSupport.h"

#include "core/utils/IsoTime.h"
#include "core/utils/StrictJson.h"
#include "features/reports/data/InventoryHealthProviders.h"
#include "features/reports/data/InventoryValuationProvider.h"
#include "features/reports/data/ReportAnswerReader.h"
#include "features/reports/data/ReportLoad.h"
#include "features/reports/data/ReservationReportProvider.h"

#include <QTest>
#include <QTimer>

#include <ctime>
#include <typeinfo>

using namespace kiv;
using namespace kiv::testing;

namespace {

// The lines of one reading, or its failure as "<kind>: <message>".
template <class Line> struct Outcome {
    // Empty when the reading failed; failure is then not empty. differenceOf counts on exactly one
    // of the two being set.
    std::optional<QList<Line>> lines;
    QString failure;
};

// Puts the type of the exception in front of its message, so two readings that fail with the same
// words but different types still count as different. For other exceptions the type's raw name
// serves, which need only be the same within one run.
QString failureOf(const std::exception& failure) {
    const char* kind = dynamic_cast<const ReportLoadError*>(&failure) ? "load error"
                       : dynamic_cast<const strictjson::ReadError*>(&failure)
                           ? "read error"
                           : typeid(failure).name();
    return QStringLiteral("%1: %2").arg(QLatin1String(kind), QString::fromUtf8(failure.what()));
}

// The reading the load made before: the client's tree of the body, then the tree's readings.
template <class Line> Outcome<Line> formerReading(const QByteArray& text) {
    // The whole text is parsed before any line is read, so broken JSON anywhere wins over a bad
    // value in an earlier line. The other readings are held to that order.
    const std::optional<Json> parsed = parseJson(text);
    if (!parsed)
        return {std::nullopt, QStringLiteral("not JSON")};
    try {
        return {readReportList<Line>(*parsed, &Line::fromJson), QString()};
    } catch (const std::exception& failure) {
        return {std::nullopt, failureOf(failure)};
    }
}

template <class Line> Outcome<Line> directReading(const QByteArray& text) {
    try {
        // An empty result means the text is not JSON, and it gets the same words as in
        // formerReading so that the two compare equal. A bad value comes as an exception instead.
        std::optional<QList<Line>> lines = readReportText<Line>(text);
        if (!lines)
            return {std::nullopt, QStringLiteral("not JSON")};
        return {std::move(*lines), QString()};
    } catch (const std::exception& failure) {
        return {std::nullopt, failureOf(failure)};
    }
}

// The reading the load makes: linesPerTurn lines in each turn of the event loop.
template <class Line> Outcome<Line> readingInTurns(const QByteArray& text, qsizetype linesPerTurn) {
    try {
        // runToEnd keeps the event loop going until the reading is done, and a failure inside the
        // coroutine comes out here as an exception, as in directReading.
        std::optional<QList<Line>> lines =
            runToEnd(readReportTextInTurns<Line>(text, linesPerTurn));
        if (!lines)
            return {std::nullopt, QStringLiteral("not JSON")};
        return {std::move(*lines), QString()};
    } catch (const std::exception& failure) {
        return {std::nullopt, failureOf(failure)};
    }
}

// A time as the pages use it: its instant and whether it is held in local time (an expiry
// shows its date as written).
QString timeText(const QDateTime& time) {
    // Midnight of 2026-06-30 held in local time gives the instant in UTC, 23:00 of the day before
    // in the zone of these tests, followed by the word local.
    return isoUtc(time) + (time.timeSpec() == Qt::LocalTime ? QStringLiteral(" local") : "");
}

QString timeText(const std::optional<QDateTime>& time) {
    return time ? timeText(*time) : QStringLiteral("none");
}

// For lines without times. The overloads below win for their own types. They have to be declared
// before differenceOf: one placed after it would not be found from inside that template, and this
// empty answer would be taken without a word. A new line type with a time needs its own overload
// here.
template <class Line> QStringList timesOf(const Line&) {
    return {};
}
QStringList timesOf(const StockAgingLine& line) {
    // The optional overload of timeText tells a missing time, none, from any that was read.
    return {timeText(line.lastInboundAt)};
}
QStringList timesOf(const ExpiryReportLine& line) {
    return {timeText(line.expiryDate)};
}
QStringList timesOf(const LotTraceReportLine& line) {
    return {timeText(line.firstMovementAt), timeText(line.lastMovementAt)};
}
QStringList timesOf(const ReservationReportLine& line) {
    return {timeText(line.createdAt)};
}

// Empty when both outcomes agree: the same failure, or equal lines holding their times alike.
template <class Line> QString differenceOf(const Outcome<Line>& former, const Outcome<Line>& now) {
    // Failures are compared first. Once they are equal, lines missing on the former side mean that
    // both failed alike, and lines present there mean that the other side has them too, so it can
    // be read without a check.
    if (former.failure != now.failure)
        return QStringLiteral("failure \"%1\" became \"%2\"").arg(former.failure, now.failure);
    if (!former.lines)
        return {};
    if (former.lines->size() != now.lines->size())
        return QStringLiteral("%1 lines became %2")
            .arg(former.lines->size())
            .arg(now.lines->size());
    for (qsizetype i = 0; i < former.lines->size(); ++i) {
        const Line& before = former.lines->at(i);
        const Line& after = now.lines->at(i);
        // Two QDateTime values are equal when they name the same instant, even if one is held in
        // local time and the other in UTC. The compare of the lines can miss that, so the times
        // are compared as texts as well.
        if (!(before == after) || timesOf(before) != timesOf(after))
            return QStringLiteral("line %1 differs (times %2 became %3)")
                .arg(i)
                .arg(timesOf(before).join(u','), timesOf(after).join(u','));
    }
    return {};
}

// Each report's difference between the former reading and the direct one, in one go and in
// turns of one, two and the load's number of lines; "" when all agree.
QString differencesOf(const QByteArray& text) {
    QStringList out;
    // line is passed only for its type; its value is never read.
    const auto compare = [&](const char* report, auto line) {
        using Line = decltype(line);
        // Read once for each report and then compared with four readings: in one go and with three
        // sizes of turn.
        const Outcome<Line> former = formerReading<Line>(text);
        // Agreement adds nothing. A difference names report and reading, as in "expiry, 2 a turn:
        // 3 lines became 2".
        const auto note = [&](const QString& reading, const QString& difference) {
            if (!difference.isEmpty())
                out << QStringLiteral("%1, %2: %3").arg(QLatin1String(report), reading, difference);
        };
        note(QStringLiteral("in one go"), differenceOf(former, directReading<Line>(text)));
        for (const qsizetype linesPerTurn : {qsizetype(1), qsizetype(2), reportLinesPerTurn})
            note(QStringLiteral("%1 a turn").arg(linesPerTurn),
                 differenceOf(former, readingInTurns<Line>(text, linesPerTurn)));
    };
    compare("stock aging", StockAgingLine{});
    compare("expiry", ExpiryReportLine{});
    compare("count variance", CountVarianceReportLine{});
    compare("replenishment", ReplenishmentReportLine{});
    compare("lot trace", LotTraceReportLine{});
    compare("serial trace", SerialTraceReportLine{});
    compare("reservations", ReservationReportLine{});
    compare("valuation", InventoryValuationLine{});
    return out.join(QStringLiteral("; "));
}

// nestedIn("[", "]", 3) gives [[[]]], which is three levels deep.
QByteArray nestedIn(const char* open, const char* close, int depth) {
    return QByteArray(open).repeated(depth) + QByteArray(close).repeated(depth);
}

// value inside depth objects, each the value of the key "a".
QByteArray objectsAround(const QByteArray& value, int depth) {
    // With the value 1 and depth 2 this gives {"a": {"a": 1}}.
    return QByteArray("{\"a\": ").repeated(depth) + value + QByteArray("}").repeated(depth);
}

// One line of each report with every key, each holding value.
QByteArray everyKeyHolding(const QByteArray& value) {
    // The keys of all reports together, since one text goes to every reader. Each takes the keys
    // it knows, and the rest serve as unknown keys. A key left out here is never tried with the
    // odd values below.
    static const char* const keys[] = {"product_name",
                                       "variant_sku",
                                       "location_code",
                                       "quantity",
                                       "last_inbound_at",
                                       "days_since_last_inbound",
                                       "lot_number",
                                       "expiry_date",
                                       "days_to_expiry",
                                       "status",
                                       "reference",
                                       "session_status",
                                       "warehouse_code",
                                       "expected_quantity",
                                       "counted_quantity",
                                       "recount_quantity",
                                       "variance_quantity",
                                       "shortage_quantity",
                                       "source",
                                       "work_type",
                                       "purchase_requisition_id",
                                       "transfer_task_id",
                                       "current_quantity",
                                       "location_codes",
                                       "movement_count",
                                       "first_movement_at",
                                       "last_movement_at",
                                       "serial_number",
                                       "received_movement_id",
                                       "dispatched_movement_id",
                                       "id",
                                       "demand_type",
                                       "demand_reference",
                                       "remaining_quantity",
                                       "created_at",
                                       "product_sku",
                                       "functional_currency_code",
                                       "weighted_unit_cost",
                                       "value"};
    // value goes in as raw JSON, so a text has to bring its own quotes: 12 gives {"product_name":
    // 12, "variant_sku": 12 and so on. While the line is only the opening brace, its size is 1 and
    // no comma is written.
    QByteArray line = "{";
    for (const char* key : keys)
        line += (line.size() > 1 ? ", \"" : "\"") + QByteArray(key) + "\": " + value;
    return line + "}";
}

} // namespace

class TestReportAnswerReader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        // One hour east of UTC, all year: a time read in local time differs from one in UTC.
        qputenv("TZ", "KIV-1");
        // In a TZ text the hours count westward, so -1 is one hour ahead of UTC, and with no
        // summer time named the offset holds all year. tzset makes the C library take it up now,
        // before the first test reads a time. On a machine set to UTC, a mix-up of local time and
        // UTC would otherwise go unnoticed.
        tzset();
    }

    // Every odd answer reads to the same lines, or fails the same way, as through the tree.
    void readsAsTheTree_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("null") << QByteArray("null");
        QTest::newRow("no list, an object") << QByteArray(R"({"lines": [{"status": "ok"}]})");
        QTest::newRow("no list, a text") << QByteArray(R"("[]")");
        QTest::newRow("no list, a number") << QByteArray("12");
        QTest::newRow("no list, true") << QByteArray("true");
        QTest::newRow("empty list") << QByteArray(" [ ] ");
        // The text breaks off in the middle of a value, so a reader going line by line has already
        // begun one when it finds out.
        QTest::newRow("not JSON") << QByteArray("[{\"status\": ");
        QTest::newRow("empty text") << QByteArray("");
        // The first list is complete in itself. A reader that stops at its closing bracket would
        // accept what the tree refuses.
        QTest::newRow("trailing garbage") << QByteArray("[] []");
        // Items that are not objects stand on both sides of a real line, so skipping one must not
        // lose or shift the line after it.
        QTest::newRow("items that are not objects")
            << QByteArray(R"([1, "two", null, true, {"lot_number": "L-3"}, 2.5])");
        QTest::newRow("items that are lists") << QByteArray(R"([[], {"lot_number": "L-3"}, [1]])");
        QTest::newRow("an empty object") << QByteArray("[{}]");
        // From here on one value goes into every key at once, so each field meets it whatever type
        // it expects: text, quantity, count or time.
        QTest::newRow("every key a text") << "[" + everyKeyHolding(R"("7")") + "]";
        QTest::newRow("every key null") << "[" + everyKeyHolding("null") + "]";
        QTest::newRow("every key a whole number") << "[" + everyKeyHolding("12") + "]";
        QTest::newRow("every key a negative number") << "[" + everyKeyHolding("-12") + "]";
        QTest::newRow("every key a decimal") << "[" + everyKeyHolding("12.9") + "]";
        QTest::newRow("every key a negative decimal") << "[" + everyKeyHolding("-12.9") + "]";
        // Minus zero as a whole number and as a decimal: the sign can get lost in one way of
        // reading and stay in the other, which would show once the number is turned into text.
        QTest::newRow("every key minus zero") << "[" + everyKeyHolding("-0") + "]";
        QTest::newRow("every key minus zero decimal") << "[" + everyKeyHolding("-0.0") + "]";
        QTest::newRow("every key 2048.0") << "[" + everyKeyHolding("2048.0") + "]";
        QTest::newRow("every key 1e300") << "[" + everyKeyHolding("1e300") + "]";
        QTest::newRow("every key 1e21") << "[" + everyKeyHolding("1e21") + "]";
        // This row and the next ones sit at the edges of the 64-bit integers and one step beyond.
        // There a parser has to go from signed to unsigned and then to a double, and both ways
        // must do so at the same number.
        QTest::newRow("every key the largest 64-bit integer")
            << "[" + everyKeyHolding("9223372036854775807") + "]";
        QTest::newRow("every key beyond it") << "[" + everyKeyHolding("9223372036854775808") + "]";
        QTest::newRow("every key the smallest")
            << "[" + everyKeyHolding("-9223372036854775808") + "]";
        QTest::newRow("every key the largest unsigned")
            << "[" + everyKeyHolding("18446744073709551615") + "]";
        QTest::newRow("every key beyond 64 bits")
            << "[" + everyKeyHolding("123456789012345678901234567890") + "]";
        QTest::newRow("every key beyond a double") << "[" + everyKeyHolding("1e400") + "]";
        QTest::newRow("every key true") << "[" + everyKeyHolding("true") + "]";
        QTest::newRow("every key false") << "[" + everyKeyHolding("false") + "]";
        QTest::newRow("every key an object") << "[" + everyKeyHolding(R"({"a": 1})") + "]";
        QTest::newRow("every key a list") << "[" + everyKeyHolding("[1, \"b\"]") + "]";
        // Quantities may come as texts, so these rows try what a conversion to a number could
        // treat differently: blanks around it, a comma, a value too large, digits of another
        // script.
        QTest::newRow("every key a numeric text with blanks")
            << "[" + everyKeyHolding(R"(" 15.5 ")") + "]";
        QTest::newRow("every key a decimal comma") << "[" + everyKeyHolding(R"("1,5")") + "]";
        QTest::newRow("every key a text beyond a double")
            << "[" + everyKeyHolding(R"("1e999")") + "]";
        // The raw string leaves the escapes to the JSON reader, which makes them the Arabic-Indic
        // digits one and two.
        QTest::newRow("every key Arabic-Indic digits")
            << "[" + everyKeyHolding(R"("\u0661\u0662")") + "]";
        QTest::newRow("every key a text after a byte-order mark")
            << "[" + everyKeyHolding(R"("\ufeff12")") + "]";
        // The zero character sits between 1 and 2. Code that takes the text for a C string would
        // end there and read 1.
        QTest::newRow("every key a text with a zero character")
            << "[" + everyKeyHolding(R"("1\u00002")") + "]";
        QTest::newRow("every key an accented text") << "[" + everyKeyHolding(R"("Çâblé ✓")") + "]";
        // The time rows go from the plain form, which a reader may take by fixed positions, to
        // forms that need a full parse: microseconds, lower-case letters, a date alone, a zone, no
        // zone.
        QTest::newRow("every key a UTC time")
            << "[" + everyKeyHolding(R"("2026-03-05T13:07:09.250Z")") + "]";
        QTest::newRow("every key a UTC time to the microsecond")
            << "[" + everyKeyHolding(R"("2026-03-05T13:07:09.250123Z")") + "]";
        QTest::newRow("every key a lower-case UTC time")
            << "[" + everyKeyHolding(R"("2026-03-05t13:07:09.250z")") + "]";
        QTest::newRow("every key a date") << "[" + everyKeyHolding(R"("2026-06-30")") + "]";
        // 23:30 at two hours behind UTC is 01:30 UTC on 1 July, so ignoring the zone would change
        // even the day.
        QTest::newRow("every key a time with a zone")
            << "[" + everyKeyHolding(R"("2026-06-30T23:30:00-02:00")") + "]";
        QTest::newRow("every key a time without zone")
            << "[" + everyKeyHolding(R"("2026-03-05 13:07")") + "]";
        QTest::newRow("every key a padded time with a fraction of nine digits")
            << "[" + everyKeyHolding(R"("  2026-03-05T13:07:09,123456789Z ")") + "]";
        // The shape is right but the day is not, so checking digits and dashes alone is not
        // enough. The next row does the same with month 13 in a full UTC time.
        QTest::newRow("every key a day that does not exist")
            << "[" + everyKeyHolding(R"("2026-02-30")") + "]";
        QTest::newRow("every key a written time that does not exist")
            << "[" + everyKeyHolding(R"("2026-13-01T00:00:00.000Z")") + "]";
        QTest::newRow("every key a time in Arabic-Indic digits")
            << "[" + everyKeyHolding(R"("\u0662\u0660\u0662\u0666-03-05")") + "]";
        // Very long texts, and values behind a long run of blanks: a reader that looks only at the
        // first part of a text would miss what follows.
        QTest::newRow("every key a text of 10,000 characters")
            << "[" + everyKeyHolding('"' + QByteArray(10000, 'x') + '"') + "]";
        QTest::newRow("every key a date after 70 blanks")
            << "[" + everyKeyHolding('"' + QByteArray(70, ' ') + "2026-06-30\"") + "]";
        QTest::newRow("every key a number after 70 blanks")
            << "[" + everyKeyHolding('"' + QByteArray(70, ' ') + "12.5\"") + "]";
        // The tree holds one value for a key, while a reader of the text meets both in turn. The
        // second must replace the first, here status last, quantity 2.5 and the expiry of 1 July.
        QTest::newRow("a key given twice keeps its last value")
            << QByteArray(R"([{"status": "first", "quantity": 1, "status": "last",
                              "quantity": "2.5", "expiry_date": "2026-06-30",
                              "expiry_date": "2026-07-01T00:00:00.000Z"}])");
        // The later null has to clear the value already read, not be passed over as if the key
        // were missing.
        QTest::newRow("a key given twice, last null")
            << QByteArray(R"([{"lot_number": "L-1", "lot_number": null, "movement_count": 3,
                              "movement_count": null}])");
        QTest::newRow("a key given twice, first a list")
            << QByteArray(R"([{"lot_number": [1], "lot_number": "L-1"}])");
        // Both escapes stand for the underscore, so these are product_name and lot_number.
        // Comparing the raw bytes of a key would not recognise them.
        QTest::newRow("a key written with escapes")
            << QByteArray(R"([{"product\u005fname": "Lamp", "lot\u005Fnumber": "L-7"}])");
        // Unknown values have to be skipped whole, nested ones too, so that lot_number between
        // them is still found.
        QTest::newRow("unknown keys of every kind")
            << QByteArray(R"([{"extra": {"deep": [1, {"x": null}]}, "lot_number": "L-1",
                              "more": [], "flag": true}])");
        // The same date texts return after others, after one that is no date and around a number.
        // A reader that reuses the date of an equal text must not hand out that of another line.
        QTest::newRow("the same dates on many lines")
            << QByteArray(R"([{"expiry_date": "2026-06-30", "created_at": "2026-06-30"},
                              {"expiry_date": "2026-07-01", "created_at": "2026-07-01T10:00"},
                              {"expiry_date": "2026-06-30", "created_at": "2026-06-30"},
                              {"expiry_date": "soon", "created_at": "2026-07-01T10:00"},
                              {"expiry_date": "soon"}, {"expiry_date": 20260630},
                              {"expiry_date": "2026-07-01"}])");
        // Does the same for texts: equal to the line before, changed, empty, missing, and 1 as a
        // number followed by 1 as a text.
        QTest::newRow("texts repeated and alternating from line to line") << QByteArray(
            R"([{"status": "a", "lot_number": "L"}, {"status": "b", "lot_number": "L"},
                              {"status": "a", "lot_number": ""}, {"status": "c", "lot_number": ""},
                              {"status": "b"}, {"status": ""}, {"status": ""}, {"status": "a"},
                              {"status": 1}, {"status": "1"}, {"status": "a", "status": "c"}])");
        // The first line is good, so a failure on the second has to discard it as well. The third
        // line has a wrong value of another kind, and only the first failure may be reported.
        QTest::newRow("a count as text on the second line")
            << QByteArray(R"([{"lot_number": "L-1"}, {"days_to_expiry": "3",
                              "days_since_last_inbound": "4", "movement_count": "5"},
                              {"days_to_expiry": true, "days_since_last_inbound": true,
                              "movement_count": true}])");
        QTest::newRow("a count as text, then a list item")
            << QByteArray(R"([{"days_to_expiry": "3", "days_since_last_inbound": "4",
                              "movement_count": "5"}, [1]])");
        // Each way has to treat 1e30, far beyond a 64-bit count, alike before it comes to the text
        // in the second line. Otherwise the outcome would name the wrong cause.
        QTest::newRow("a count out of range, then a count as text")
            << QByteArray(R"([{"days_to_expiry": 1e30, "days_since_last_inbound": 1e30,
                              "movement_count": 1e30}, {"days_to_expiry": "3",
                              "days_since_last_inbound": "4", "movement_count": "5"}])");
        // The tree refuses the depth before it looks at any count. A reader that goes line by line
        // meets the count first and must still end with the same failure.
        QTest::newRow("a count as text, nested too deep further on")
            << "[{\"days_to_expiry\": \"3\", \"days_since_last_inbound\": \"4\", "
               "\"movement_count\": \"5\"}, " +
                   nestedIn("[", "]", maxJsonDepth) + "]";
        // The outer list is one level itself, so maxJsonDepth - 1 levels inside it reach the limit
        // exactly, and the next row goes one beyond.
        QTest::newRow("an item nested as deep as allowed")
            << "[{\"lot_number\": \"L-1\"}, " + nestedIn("[", "]", maxJsonDepth - 1) + "]";
        QTest::newRow("an item nested deeper than allowed")
            << "[{\"lot_number\": \"L-1\"}, " + nestedIn("[", "]", maxJsonDepth) + "]";
        // List and line object take two levels, so maxJsonDepth - 2 objects under x reach the
        // limit. The depth must be counted even in a value that is skipped.
        QTest::newRow("an unknown key nested as deep as allowed")
            << "[{\"lot_number\": \"L-1\", \"x\": " + objectsAround("1", maxJsonDepth - 2) + "}]";
        QTest::newRow("an unknown key nested deeper than allowed")
            << "[{\"lot_number\": \"L-1\", \"x\": " + objectsAround("1", maxJsonDepth - 1) + "}]";
        QTest::newRow("an object nested deeper than allowed")
            << "{\"a\": " + nestedIn("[", "]", maxJsonDepth) + "}";
        // The three bytes are the UTF-8 byte-order mark in front of the JSON itself, unlike the
        // escaped one inside a text above.
        QTest::newRow("a leading byte-order mark")
            << QByteArray("\xEF\xBB\xBF[{\"lot_number\": \"L-1\", \"movement_count\": 2}]");
        // The first byte announces a character of two bytes, but the second is an ordinary bracket
        // and cannot continue it.
        QTest::newRow("invalid UTF-8 in a text")
            << QByteArray("[{\"lot_number\": \"L-\xC3\x28\"}]");
        // Every key with a value of its usual kind, then a sparse line, so that fields left out on
        // the second must not keep what the first one held.
        QTest::newRow("full lines")
            << QByteArray(R"([{"product_name": "USB-C Cable", "variant_sku": "CAB-1",
                "location_code": "A-01", "quantity": "120.0",
                "last_inbound_at": "2026-03-05T13:07:09.250Z", "days_since_last_inbound": 12,
                "lot_number": "L-1", "expiry_date": "2026-06-30", "days_to_expiry": 21,
                "status": "ok", "reference": "CC-1", "session_status": "counting",
                "warehouse_code": "CDC", "expected_quantity": "10", "counted_quantity": 12,
                "recount_quantity": 0, "variance_quantity": 2, "shortage_quantity": 25,
                "source": "low_stock", "work_type": "purchase_request",
                "purchase_requisition_id": null, "transfer_task_id": "TT-1",
                "current_quantity": "90.0", "location_codes": "A-01, DTB-01",
                "movement_count": 5, "first_movement_at": "2026-01-02T10:15:00Z",
                "last_movement_at": "2026-03-05T13:07:09.250Z", "serial_number": "SN-1",
                "received_movement_id": "M-1", "dispatched_movement_id": null, "id": "r-1",
                "demand_type": "dispatch", "demand_reference": "DSP-1001",
                "remaining_quantity": "1.5", "created_at": "2026-03-05T13:07:09.250Z",
                "product_sku": "CAB", "functional_currency_code": "USD",
                "weighted_unit_cost": "2.25", "value": 270},
                {"product_name": "Lamp", "quantity": 2.5, "expiry_date": "2026-06-30",
                 "created_at": "2026-03-05T13:07:09Z"}])");
    }
    void readsAsTheTree() {
        QFETCH(QByteArray, answer);
        // Compared with an empty text rather than tested with QVERIFY, so that a failure prints
        // which report and which reading differ and how.
        QCOMPARE(differencesOf(answer), QString());
    }

    // The rows above are read the direct way where they can be, not all left to the tree.
    void readsPlainAnswersDirectly() {
        const QByteArray answer = R"([{"lot_number": "L-1", "expiry_date": "2026-06-30"}])";
        // value() throws when nothing was read, which fails the test.
        const QList<ExpiryReportLine> lines = readReportText<ExpiryReportLine>(answer).value();
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.first().lotNumber, QStringLiteral("L-1"));
        // A date without a zone is held in local time. In UTC its midnight would fall on 29 June
        // here, so the day shown would be wrong.
        QCOMPARE(lines.first().expiryDate.timeSpec(), Qt::LocalTime);
        QCOMPARE(lines.first().expiryDate.date(), QDate(2026, 6, 30));
    }

    // A reading in turns lets the event loop run between its turns, and keeps its document
    // while other answers are read meanwhile: another reading in turns, and any answer the
    // client decodes.
    void readingsInTurnsLetOthersRun() {
        // Four items at one a turn, so this reading cannot be done when the timer's turn comes.
        const QByteArray expiry = R"([{"lot_number": "L-1", "expiry_date": "2026-06-30"},
                                      {"lot_number": "L-2"}, {"lot_number": "L-3"},
                                      {"lot_number": "L-4", "days_to_expiry": 4}])";
        const QByteArray reservations = R"([{"id": "r-1", "status": "active"}, 5,
                                            {"id": "r-2", "created_at": "2026-03-05T13:07:09Z"},
                                            {"id": "r-3", "quantity": "2.5"}])";
        int turnsSeen = 0;
        bool expiryDoneEarly = false;
        // A QCoro task starts running when it is called, so both readings are under way, each with
        // its own text, before the event loop gets its next turn.
        QCoro::Task<std::optional<QList<ExpiryReportLine>>> first =
            readReportTextInTurns<ExpiryReportLine>(expiry, 1);
        QCoro::Task<std::optional<QList<ReservationReportLine>>> second =
            readReportTextInTurns<ReservationReportLine>(reservations, 1);
        // Fires in the first free turn of the loop that runToEnd drives below. That turn must fall
        // between two turns of the readings, which is what the two variables record.
        QTimer::singleShot(0, [&] {
            ++turnsSeen;
            expiryDoneEarly = first.isReady();
            // Decoded between two turns, with the parser parseJson keeps for the thread.
            QVERIFY(parseJson(R"([{"lot_number": "other"}, [1, 2, {"a": [3]}]])").has_value());
        });
        const std::optional<QList<ExpiryReportLine>> expiryLines = runToEnd(std::move(first));
        const std::optional<QList<ReservationReportLine>> reservationLines =
            runToEnd(std::move(second));
        // Seen once proves that the loop ran other work, and the first reading not being ready
        // then proves that this happened in its midst, not after it.
        QCOMPARE(turnsSeen, 1);
        QVERIFY(!expiryDoneEarly);
        // Both results are held against the tree's reading of the same text, so anything the
        // interleaved readings mixed up in each other's documents would show as a difference.
        QCOMPARE(differenceOf(formerReading<ExpiryReportLine>(expiry),
                              Outcome<ExpiryReportLine>{expiryLines, QString()}),
                 QString());
        QCOMPARE(differenceOf(formerReading<ReservationReportLine>(reservations),
                              Outcome<ReservationReportLine>{reservationLines, QString()}),
                 QString());
    }

    // The whole load, from the service's answer to the lines or the failure shown, as the load
    // by way of the client's decoded body gave it.
    void loadsAsBefore_data() {
        // Comes first because it also sets up the columns. The rows after it fill a second column,
        // which this test does not fetch.
        addLoadFaultRows();
        QTest::newRow("plain text") << "answer text/plain"
                                    << "";
        QTest::newRow("no body") << "answer nothing"
                                 << "";
        QTest::newRow("a JSON list with a charset") << "answer charset"
                                                    << "";
        QTest::newRow("lines") << "answer lines"
                               << "";
        QTest::newRow("a count as text") << "answer numeric text count"
                                         << "";
    }
    void loadsAsBefore() {
        QFETCH(QString, fault);
        StandInFixture f;
        QVERIFY(f.started);
        signInAs(f, demoAccount);
        const QString path = healthReportPath(healthslug::expiry);
        const QByteArray lines = R"([{"lot_number": "L-1", "expiry_date": "2026-06-30",
                                      "days_to_expiry": 3}, 4, {"status": "expired"}])";
        // Sets a route that gives the same bytes to every request. The handler runs later, when a
        // request comes in, so it captures copies of body and type.
        const auto answerBytes = [&](QByteArray body, QByteArray type) {
            f.server.route("GET", path, [body, type](const standin::StandInRequest&) {
                return standin::StandInReply::bytes(body, type);
            });
        };
        // Faults whose name starts with answer are set up here; any other goes to applyLoadFault.
        // The prefix matters again below, where it decides whether the fault must be set a second
        // time.
        if (fault == u"answer text/plain")
            answerBytes("[]", "text/plain");
        else if (fault == u"answer nothing")
            answerBytes(QByteArray(), "application/json");
        else if (fault == u"answer charset")
            answerBytes(lines, "application/json; charset=utf-8");
        else if (fault == u"answer lines")
            answerBytes(lines, "application/json");
        else if (fault == u"answer numeric text count")
            answerBytes(R"([{"days_to_expiry": "3"}])", "application/json");
        else
            applyLoadFault(f.server, path, fault);

        // Takes any load as a task, runs it to its end and turns lines or exception into the
        // Outcome that differenceOf compares.
        const auto outcomeOf = [](auto load) {
            Outcome<ExpiryReportLine> outcome;
            try {
                outcome.lines = runToEnd(std::move(load));
            } catch (const std::exception& failure) {
                outcome.failure = failureOf(failure);
            }
            return outcome;
        };
        // Captures nothing: client and path come as parameters by value, which the coroutine keeps
        // in its own frame while it waits.
        const auto formerLoad = [](std::shared_ptr<ApiClient> client,
                                   QString at) -> QCoro::Task<QList<ExpiryReportLine>> {
            const Json answer = co_await fetchReportAnswer(std::move(client), std::move(at));
            co_return readReportList<ExpiryReportLine>(answer, &ExpiryReportLine::fromJson);
        };
        // Runs to its end before the second load starts, so each load meets the service in the
        // same condition.
        const Outcome<ExpiryReportLine> former = outcomeOf(formerLoad(f.client(), path));
        if (!fault.startsWith(u"answer"))
            applyLoadFault(f.server, path, fault); // a fault answers one request
        const Outcome<ExpiryReportLine> now =
            outcomeOf(loadReportList<ExpiryReportLine>(f.client(), path));
        QCOMPARE(differenceOf(former, now), QString());
        // Of the three items the 4 is no object and is skipped. The fixed number keeps two loads
        // that fail or lose lines alike from passing as agreement.
        if (fault.startsWith(u"answer lines"))
            QCOMPARE(now.lines.value().size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestReportAnswerReader)
#include "TestReportAnswerReader.moc"
