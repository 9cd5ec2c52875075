/*
 * Checks how JSON is parsed, written back as text and read as typed values. Data rows supply JSON
 * text, parseJson turns it into an optional Json, and the readers take members out of it: those in
 * jsonread give a fallback for input they cannot use, while those in strictjson throw ReadError.
 * Two of the tests put the same input through both families, which shows where their rules agree.
 * The tests share no state, so a row can be added or removed without touching the others.
 */
#include "core/utils/JsonRead.h"
#include "core/utils/StrictJson.h"

#include <QTest>

#include <limits>

using namespace kiv;

namespace {
// Goes straight to Json::parse instead of parseJson, so there is no optional to check and the
// literal passed in has to be well formed.
Json obj(const char* text) {
    return Json::parse(text);
}
} // namespace

// Qt Test pairs a slot with its data by name, so a slot reads the rows of its _data twin wherever
// the two stand; parseDepth and its data sit between the two halves of strictFailures. QFETCH
// finds a column by name, and the type given there must be the one addColumn declared.
class TestJsonReaders : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void textForm_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("expected");
        QTest::newRow("text") << R"("plain")"
                              << "plain";
        QTest::newRow("integer") << "12"
                                 << "12";
        QTest::newRow("negative integer") << "-7"
                                          << "-7";
        QTest::newRow("decimal") << "2.5"
                                 << "2.5";
        // The point survives although the value is whole, which keeps 2048.0 distinct from the
        // integer 2048 in text too.
        QTest::newRow("decimal written whole") << "2048.0"
                                               << "2048.0";
        QTest::newRow("true") << "true"
                              << "true";
        QTest::newRow("null") << "null"
                              << "null";
        // Members keep the order they were written in, b before a, and are not sorted. Names and
        // texts lose their quotes, also inside lists.
        QTest::newRow("object in key order") << R"({"b": "x", "a": 1, "c": [true, null]})"
                                             << "{b: x, a: 1, c: [true, null]}";
        QTest::newRow("empty object") << "{}"
                                      << "{}";
        QTest::newRow("nested array") << R"([[1, 2], "t"])"
                                      << "[[1, 2], t]";
    }
    void textForm() {
        QFETCH(QString, json);
        QFETCH(QString, expected);
        // The kiv:: prefix is needed: inside this class a plain textForm names the test slot,
        // which hides the function of the namespace.
        QCOMPARE(kiv::textForm(Json::parse(json.toStdString())), expected);
    }

    // A round trip has to give back the same bytes: 2048 without a point, 2048.0 with one, and z
    // still ahead of a. Comparing bytes instead of parsed values is what makes number form and
    // member order count.
    void keepsIntegerApartFromDecimal() {
        const auto parsed = parseJson(R"({"size": 2048, "ratio": 2048.0, "z": 1, "a": 2})");
        QVERIFY(parsed);
        QCOMPARE(toJsonBytes(*parsed), QByteArray(R"({"size":2048,"ratio":2048.0,"z":1,"a":2})"));
        // Malformed text gives an empty optional, so callers test the result and need not catch
        // anything.
        QVERIFY(!parseJson("{broken"));
    }

    // Whatever cannot be read as a finite number becomes 0.0, the result when the caller names no
    // fallback. Numeric text does count, with blanks around it or an exponent in it.
    void forgivingDecimal_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<double>("expected");
        QTest::newRow("number") << R"({"v": 4.25})" << 4.25;
        QTest::newRow("integer") << R"({"v": 4})" << 4.0;
        QTest::newRow("numeric text") << R"({"v": " 4.5 "})" << 4.5;
        QTest::newRow("exponent text") << R"({"v": "1e3"})" << 1000.0;
        // The whole text must be a number with a decimal point. Reading only the leading part of
        // "4,5" would give 4.0 and not the expected 0.0.
        QTest::newRow("decimal comma") << R"({"v": "4,5"})" << 0.0;
        QTest::newRow("words") << R"({"v": "many"})" << 0.0;
        QTest::newRow("missing") << R"({})" << 0.0;
        QTest::newRow("null") << R"({"v": null})" << 0.0;
        QTest::newRow("boolean") << R"({"v": true})" << 0.0;
        QTest::newRow("not an object") << R"([1])" << 0.0;
        // The largest double is about 1.8e308, so 1e400 has no finite value. The reader must give
        // its fallback here and not infinity.
        QTest::newRow("beyond a double") << R"({"v": 1e400})" << 0.0;
        QTest::newRow("below the lowest double") << R"({"v": -1e400})" << 0.0;
        // Builds 1 followed by 400 zeros, the same size as 1e400 but written as plain digits, so
        // an oversized integer has to end in the fallback as well.
        QTest::newRow("400 digits") << R"({"v": 1)" + QString(400, u'0') + u'}' << 0.0;
        QTest::newRow("beyond a double as text") << R"({"v": "1e400"})" << 0.0;
    }
    void forgivingDecimal() {
        QFETCH(QString, json);
        QFETCH(double, expected);
        const std::optional<Json> o = parseJson(json.toUtf8());
        // Even the rows beyond a double must parse. Range is therefore a matter for the reader,
        // and a number out of range does not cost the rest of the document.
        QVERIFY(o);
        QCOMPARE(jsonread::decimal(*o, "v"), expected);
    }

    // Whole numbers: the integer part, and nothing that wraps or overflows beyond 64 bits (the
    // forgiving reader gives its fallback, the strict one fails).
    void wholeNumbers_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<qint64>("forgiving"); // fallback -1
        // Where this is true the strict column is never compared, and its 0 only fills the row.
        QTest::addColumn<bool>("strictFails");
        QTest::addColumn<qint64>("strict");
        const qint64 max = std::numeric_limits<qint64>::max();
        const qint64 min = std::numeric_limits<qint64>::min();
        QTest::newRow("integer") << R"({"v": 42})" << qint64(42) << false << qint64(42);
        // Cutting toward zero gives -7, where rounding down would give -8.
        QTest::newRow("decimal cut toward zero")
            << R"({"v": -7.9})" << qint64(-7) << false << qint64(-7);
        // Both readers take numeric text, trim it and cut 12.9 to 12. In this requireWhole is
        // looser than requireInteger, which refuses text and any decimal point.
        QTest::newRow("numeric text") << R"({"v": " 12.9 "})" << qint64(12) << false << qint64(12);
        // A double cannot hold this value; the nearest one is 2^63, already out of range. An
        // integer must therefore not pass through a double on its way to qint64.
        QTest::newRow("largest") << R"({"v": 9223372036854775807})" << max << false << max;
        QTest::newRow("smallest") << R"({"v": -9223372036854775808})" << min << false << min;
        // One above the largest qint64, so the first value that has to be refused on the positive
        // side.
        QTest::newRow("2^63") << R"({"v": 9223372036854775808})" << qint64(-1) << true << qint64(0);
        // Wrapped into 64 signed bits this would be -1, which equals the fallback used here. The
        // strict reader's failure is what proves that no wrap took place.
        QTest::newRow("2^64 - 1") << R"({"v": 18446744073709551615})" << qint64(-1) << true
                                  << qint64(0);
        QTest::newRow("1e30") << R"({"v": 1e30})" << qint64(-1) << true << qint64(0);
        QTest::newRow("-1e19") << R"({"v": -1e19})" << qint64(-1) << true << qint64(0);
        QTest::newRow("1e30 as text") << R"({"v": "1e30"})" << qint64(-1) << true << qint64(0);
        QTest::newRow("2^63 as text")
            << R"({"v": "9223372036854775808"})" << qint64(-1) << true << qint64(0);
        QTest::newRow("Infinity as text")
            << R"({"v": "Infinity"})" << qint64(-1) << true << qint64(0);
        QTest::newRow("words") << R"({"v": "many"})" << qint64(-1) << true << qint64(0);
        // One below the smallest qint64. As a double it rounds to -2^63, which does fit, so a
        // range check made on the double alone would let it through.
        QTest::newRow("below the smallest")
            << R"({"v": -9223372036854775809})" << qint64(-1) << true << qint64(0);
        QTest::newRow("below the smallest as text")
            << R"({"v": "-9223372036854775809"})" << qint64(-1) << true << qint64(0);
        QTest::newRow("beyond a double") << R"({"v": 1e400})" << qint64(-1) << true << qint64(0);
        QTest::newRow("below the lowest double")
            << R"({"v": -1e400})" << qint64(-1) << true << qint64(0);
    }
    void wholeNumbers() {
        QFETCH(QString, json);
        QFETCH(qint64, forgiving);
        QFETCH(bool, strictFails);
        QFETCH(qint64, strict);
        const std::optional<Json> parsed = parseJson(json.toUtf8());
        QVERIFY(parsed);
        // This reference points into the optional, so parsed has to stay alive for as long as o is
        // used.
        const Json& o = *parsed;
        QCOMPARE(jsonread::whole(o, "v", -1), forgiving);
        // Failure must arrive as a ReadError. The forgiving reader was given the same member above
        // and had to return -1 for it.
        if (strictFails)
            QVERIFY_THROWS_EXCEPTION(strictjson::ReadError, strictjson::requireWhole(o, "v"));
        else
            QCOMPARE(strictjson::requireWhole(o, "v"), strict);
    }

    // Text comes out of JSON with every character, a leading U+FEFF included.
    void textKeepsEveryCharacter_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected");
        QTest::newRow("leading U+FEFF") << QByteArray(R"({"v": "\ufeffkiv"})")
                                        << QString(QChar(0xFEFF)) + QStringLiteral("kiv");
        QTest::newRow("U+FEFF alone") << QByteArray(R"({"v": "\ufeff"})") << QString(QChar(0xFEFF));
        // Two in a row show that not even one is lost: a decoder that drops a single leading mark
        // would leave U+FEFF and x.
        QTest::newRow("two of them") << QByteArray(R"({"v": "\ufeff\ufeffx"})")
                                     << QString(QChar(0xFEFF)) + QChar(0xFEFF) + u'x';
        QTest::newRow("non-ASCII")
            << QByteArray(R"({"v": "Gr\u00fc\u00dfe"})") << QStringLiteral("Grüße");
    }
    void textKeepsEveryCharacter() {
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        // Each row is a well-formed object, so the optional is dereferenced without a check.
        const Json o = *parseJson(json);
        QCOMPARE(jsonread::text(o, "v"), expected);
        QCOMPARE(strictjson::requireText(o, "v"), expected);
        QCOMPARE(kiv::textForm(o), QStringLiteral("{v: ") + expected + u'}');
        // And back: the same bytes go out again.
        QVERIFY(Json(toStd(expected)) == o.at("v"));
    }

    // One object holds a member for each rule of the forgiving readers, and the checks below
    // differ only in the member and the reader they pick.
    void forgivingOthers() {
        const Json o = obj(R"({"id": 17, "name": null, "flag": "true", "on": true,
                              "n": "12.9", "list": [1, "a", null], "objs": [{"a": 1}, 3, {"b": 2}],
                              "at": "2026-01-02T03:04:05Z", "badAt": "yesterday"})");
        // A number asked for as text comes back as its digits.
        QCOMPARE(jsonread::text(o, "id"), QStringLiteral("17"));
        // A null member counts as missing and yields the fallback, not the word "null".
        QCOMPARE(jsonread::text(o, "name", QStringLiteral("Unnamed")), QStringLiteral("Unnamed"));
        QCOMPARE(jsonread::text(o, "missing"), QString());
        QVERIFY(!jsonread::isTrue(o, "flag")); // only JSON true counts
        QVERIFY(jsonread::isTrue(o, "on"));
        QCOMPARE(jsonread::whole(o, "n"), qint64(12));
        // Inside a list each element is turned into text and none is skipped, so null does become
        // "null" here and the positions stay the same.
        QCOMPARE(jsonread::textList(o, "list"),
                 QStringList({QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("null")}));
        // The 3 between the two objects is left out without spoiling the rest, so the result can
        // be shorter than the list.
        QCOMPARE(jsonread::objects(o, "objs").size(), size_t(2));
        // The trailing Z marks UTC, so the expected time is built in UTC as well.
        QCOMPARE(jsonread::dateTime(o, "at"),
                 QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC));
        const QDateTime fallback(QDate(2026, 1, 1), QTime(0, 0));
        QCOMPARE(jsonread::dateTime(o, "badAt", fallback), fallback);
    }

    // The reader column selects the function that strictFailures calls, and the value sits under
    // "k" except in the rows for objects, which read the document itself.
    void strictFailures_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("reader");
        QTest::addColumn<bool>("fails");
        QTest::newRow("text present") << R"({"k": "a"})"
                                      << "text" << false;
        QTest::newRow("text missing") << R"({})"
                                      << "text" << true;
        QTest::newRow("text is a number") << R"({"k": 3})"
                                          << "text" << true;
        QTest::newRow("text null") << R"({"k": null})"
                                   << "text" << true;
        QTest::newRow("decimal number") << R"({"k": 3.5})"
                                        << "decimal" << false;
        // Decimals are accepted as text too, but "3,5" in the next row fails instead of turning
        // into 3 or 0.
        QTest::newRow("decimal text") << R"({"k": "3.5"})"
                                      << "decimal" << false;
        QTest::newRow("decimal bad text") << R"({"k": "3,5"})"
                                          << "decimal" << true;
        QTest::newRow("decimal boolean") << R"({"k": false})"
                                         << "decimal" << true;
        QTest::newRow("decimal beyond a double") << R"({"k": 1e400})"
                                                 << "decimal" << true;
        // Optional covers a member that is absent or null. One that is present but unusable still
        // fails.
        QTest::newRow("optional decimal beyond a double") << R"({"k": -1e400})"
                                                          << "optionalDecimal" << true;
        QTest::newRow("integer beyond a double") << R"({"k": 1e400})"
                                                 << "integer" << true;
        QTest::newRow("date ok") << R"({"k": "2026-03-01"})"
                                 << "date" << false;
        QTest::newRow("date bad") << R"({"k": "2026-13-01"})"
                                  << "date" << true;
        QTest::newRow("date number") << R"({"k": 20260301})"
                                     << "date" << true;
        QTest::newRow("bool ok") << R"({"k": true})"
                                 << "bool" << false;
        QTest::newRow("bool text") << R"({"k": "true"})"
                                   << "bool" << true;
        QTest::newRow("array ok") << R"({"k": []})"
                                  << "array" << false;
        QTest::newRow("array object") << R"({"k": {}})"
                                      << "array" << true;
        // Absent and null are both fine for the optional readers, while a wrong type throws just
        // as it does for the required ones.
        QTest::newRow("optional text absent") << R"({})"
                                              << "optionalText" << false;
        QTest::newRow("optional text null") << R"({"k": null})"
                                            << "optionalText" << false;
        QTest::newRow("optional text mistyped") << R"({"k": 1})"
                                                << "optionalText" << true;
        // Asking a list for a member has to end in ReadError like any other bad input, not in some
        // other exception.
        QTest::newRow("not an object") << R"([])"
                                       << "text" << true;
        QTest::newRow("integer ok") << R"({"k": 30})"
                                    << "integer" << false;
        QTest::newRow("integer negative") << R"({"k": -2})"
                                          << "integer" << false;
        // requireInteger takes JSON integers only: "30" is text, and 30.0 in the next row has a
        // point, so both fail although their value is whole.
        QTest::newRow("integer as text") << R"({"k": "30"})"
                                         << "integer" << true;
        QTest::newRow("integer with a fraction point") << R"({"k": 30.0})"
                                                       << "integer" << true;
        QTest::newRow("integer beyond 64 bits") << R"({"k": 18446744073709551615})"
                                                << "integer" << true;
        QTest::newRow("integer missing") << R"({})"
                                         << "integer" << true;
        QTest::newRow("optional integer null") << R"({"k": null})"
                                               << "optionalInteger" << false;
        QTest::newRow("optional integer absent") << R"({})"
                                                 << "optionalInteger" << false;
        QTest::newRow("optional integer as text") << R"({"k": "7"})"
                                                  << "optionalInteger" << true;
        QTest::newRow("optional bool absent") << R"({})"
                                              << "optionalBool" << false;
        QTest::newRow("optional bool null") << R"({"k": null})"
                                            << "optionalBool" << false;
        QTest::newRow("optional bool as text") << R"({"k": "false"})"
                                               << "optionalBool" << true;
        // An empty object is a valid element. One element of another kind, as in the next row,
        // fails the whole list.
        QTest::newRow("list of objects") << R"([{}, {"a": 1}])"
                                         << "objects" << false;
        QTest::newRow("list with a text element") << R"([{}, "x"])"
                                                  << "objects" << true;
        QTest::newRow("object instead of a list") << R"({"k": []})"
                                                  << "objects" << true;
        QTest::newRow("null instead of a list") << R"(null)"
                                                << "objects" << true;
    }
    // Arrays and objects nest at most maxJsonDepth deep; brackets inside texts do not count.
    void parseDepth_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("parses");
        // Gives that many nested empty lists, so arrays(3) is [[[]]].
        const auto arrays = [](int levels) -> QByteArray {
            return QByteArray(levels, '[') + QByteArray(levels, ']');
        };
        // Starts from a bare 1 and wraps it once per pass, which leaves exactly maxJsonDepth
        // objects around it.
        QByteArray objects = "1";
        for (int level = 0; level < maxJsonDepth; ++level)
            objects = "{\"k\":" + objects + "}";
        QTest::newRow("arrays at the limit") << arrays(maxJsonDepth) << true;
        QTest::newRow("arrays beyond the limit") << arrays(maxJsonDepth + 1) << false;
        QTest::newRow("objects at the limit") << objects << true;
        // One list around objects already at the limit is a level too many, so lists and objects
        // share a single count.
        QTest::newRow("objects beyond the limit") << QByteArray("[" + objects + "]") << false;
        QTest::newRow("a name nested 15,000 deep")
            << QByteArray("[{\"name\":" + arrays(15000) + "}]") << false;
        QTest::newRow("brackets in a text") << QByteArray("[\"" + arrays(15000) + "\"]") << true;
        // The nesting is only three deep however long the text is, so the count must go down again
        // at each closing bracket. The final 1 is there because each repeated piece ends in a
        // comma.
        QTest::newRow("many shallow lists")
            << QByteArray("[" + QByteArray("[[]],").repeated(10000) + "1]") << true;
        // Cutting the last bracket leaves [[[]], which is well within the limit but still
        // malformed.
        QTest::newRow("unbalanced") << arrays(3).chopped(1) << false;
    }
    void parseDepth() {
        QFETCH(QByteArray, text);
        QFETCH(bool, parses);
        const std::optional<Json> parsed = parseJson(text);
        QCOMPARE(parsed.has_value(), parses);
        // Accepted text must give the same value as a plain Json::parse, so the depth check
        // changes nothing in the result.
        if (parses)
            QVERIFY(*parsed == Json::parse(text.toStdString()));
    }

    void strictFailures() {
        QFETCH(QString, json);
        QFETCH(QString, reader);
        QFETCH(bool, fails);
        const std::optional<Json> parsed = parseJson(json.toUtf8());
        QVERIFY(parsed);
        const Json& o = *parsed;
        // Set only by a ReadError. An exception of another type is not caught here and so cannot
        // pass for an expected failure.
        bool failed = false;
        try {
            // A reader name in the data must match one of these branches. Without a match nothing
            // is called and failed stays false.
            if (reader == u"text")
                strictjson::requireText(o, "k");
            else if (reader == u"decimal")
                strictjson::requireDecimal(o, "k");
            else if (reader == u"optionalDecimal")
                strictjson::optionalDecimal(o, "k");
            else if (reader == u"date")
                strictjson::requireDateTime(o, "k");
            else if (reader == u"bool")
                strictjson::requireBool(o, "k");
            else if (reader == u"array")
                strictjson::requireArray(o, "k");
            else if (reader == u"optionalText")
                strictjson::optionalText(o, "k");
            else if (reader == u"integer")
                strictjson::requireInteger(o, "k");
            else if (reader == u"optionalInteger")
                strictjson::optionalInteger(o, "k");
            else if (reader == u"optionalBool")
                strictjson::optionalBool(o, "k", true);
            else if (reader == u"objects")
                strictjson::readObjects(o, "list", [](const Json& e) { return e.size(); });
        } catch (const strictjson::ReadError&) {
            failed = true;
        }
        QCOMPARE(failed, fails);
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The .moc include below it is
// required because a class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestJsonReaders)
#include "TestJsonReaders.moc"
