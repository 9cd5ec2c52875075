/*
 * Runs JSON texts through parseJson and compares the outcome with a second reader, referenceParse,
 * built on nlohmann's parser. Both have to agree on whether a text is refused and, when it is
 * read, on the tree and on the bytes written back from it. Numbers too large for a double are
 * where the two part, so those texts are checked against trees written out by hand. The tree
 * comparisons go through sameTree, which is stricter than ==. Rows come from the slots ending in
 * _data, which Qt Test runs before the slot of the same name.
 */
#include "core/utils/Json.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace kiv;

// Lets a Json be a test column, which numbersBeyondADouble needs for its expected trees. The macro
// has to stand outside any namespace.
Q_DECLARE_METATYPE(kiv::Json)

namespace {

// Counts levels of containers: a scalar is 0, and an array or object is one more than its deepest
// member. So [] gives 1 and [[1]] gives 2, the same count that nested() takes as its depth.
int depthOf(const Json& value) {
    int deepest = 0;
    if (value.is_structured()) {
        // Iterating an object yields its values without the keys, so one loop serves arrays and
        // objects.
        for (const Json& item : value)
            deepest = std::max(deepest, depthOf(item));
        return deepest + 1;
    }
    return 0;
}

// The reader parseJson replaced, kept as the reference: nlohmann's own parser, nothing nested
// deeper than maxJsonDepth, and no zero byte (which that parser takes for the end of the text).
std::optional<Json> referenceParse(const QByteArray& text) {
    if (text.contains('\0'))
        return std::nullopt;
    // The last argument turns exceptions off, so broken text comes back as a discarded value,
    // tested next. A number such as 1e309 is discarded too, which is why such texts cannot be
    // checked against this reader.
    Json parsed = Json::parse(text.begin(), text.end(), nullptr, false);
    // Depth is measured on the finished tree: 5000 nested arrays are first parsed whole and then
    // refused.
    if (parsed.is_discarded() || depthOf(parsed) > maxJsonDepth)
        return std::nullopt;
    return parsed;
}

// Equal and of the same kinds throughout: == alone takes 0 and -0 (unsigned and signed) for
// the same value.
bool sameTree(const Json& a, const Json& b) {
    // Besides telling the values apart, equal sizes let the loops below walk b by a's length
    // without running past its end.
    if (a.type() != b.type() || a.size() != b.size())
        return false;
    if (a.is_object()) {
        // Members are compared in step, so two objects match only if their keys also come in the
        // same iteration order.
        auto other = b.begin();
        for (auto it = a.begin(); it != a.end(); ++it, ++other) {
            if (it.key() != other.key() || !sameTree(it.value(), other.value()))
                return false;
        }
        return true;
    }
    if (a.is_array()) {
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!sameTree(a[i], b[i]))
                return false;
        }
        return true;
    }
    // Two infinities of one sign pass both conditions, which the rows of numbersBeyondADouble rely
    // on.
    if (a.is_number_float()) // NaN never comes from JSON text; -0.0 and 0.0 differ in sign
        return std::signbit(a.get<double>()) == std::signbit(b.get<double>()) && a == b;
    return a == b;
}

// Wraps the number 1 in depth pairs: nested("[", "]", 2) gives [[1]], and an opening of {"k":
// gives objects nested the same way.
QByteArray nested(const char* open, const char* close, int depth) {
    return QByteArray(open).repeated(depth) + "1" + QByteArray(close).repeated(depth);
}

} // namespace

class TestParseJson : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsAsTheFormerParser_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("object in key order")
            << QByteArray(R"({"z":1,"a":[true,false,null],"m":{}})");
        QTest::newRow("duplicate key") << QByteArray(R"({"a":1,"b":2,"a":3})");
        // The repeated key changes from an object to an array, so a reader that merged the two
        // values would be told apart from one that replaces.
        QTest::newRow("duplicate key, other kinds") << QByteArray(R"({"a":{"x":1},"b":0,"a":[2]})");
        QTest::newRow("integer and decimal") << QByteArray(R"([2048,2048.0,0,0.0,-7,-7.5])");
        // These rows stand at the edges where a number changes kind. nlohmann's parser reads
        // integers without a minus as unsigned up to 2^64 - 1 and negative ones as signed down to
        // -2^63; one step further either way gives a double.
        QTest::newRow("largest signed") << QByteArray("[9223372036854775807,-9223372036854775808]");
        QTest::newRow("beyond signed") << QByteArray("9223372036854775808");
        QTest::newRow("largest unsigned") << QByteArray("18446744073709551615");
        QTest::newRow("2^64") << QByteArray("18446744073709551616");
        QTest::newRow("below the smallest signed") << QByteArray("[-9223372036854775809]");
        QTest::newRow("30 digits") << QByteArray("{\"n\":123456789012345678901234567890}");
        QTest::newRow("1e30") << QByteArray("[1e30,1E30,1e+30]");
        // The reference reads -0 as a signed zero but 0 as an unsigned one, a difference that
        // sameTree sees and == does not.
        QTest::newRow("minus zero") << QByteArray("-0");
        QTest::newRow("minus zero in a list") << QByteArray("[0,-0,-0.0,-0e0,0e0]");
        QTest::newRow("minus zero in an object") << QByteArray(R"({"a":-0 ,"b":-0})");
        QTest::newRow("minus zero in a text") << QByteArray(R"(["A-0","B-0-1",-1])");
        QTest::newRow("1e308") << QByteArray("[1e308,-1e308,1.7976931348623157e308]");
        // Too small is not an error as too large is: 1e-400 becomes a zero that keeps its sign.
        QTest::newRow("below the smallest double") << QByteArray("[1e-400,-1e-400,4.9e-324]");
        // The long number is the exact value of the double nearest to 0.1, so it has to read as
        // 0.1 does.
        QTest::newRow("long fraction")
            << QByteArray("[0.1000000000000000055511151231257827021181583404541015625,3.14159]");
        QTest::newRow("escapes") << QByteArray(
            "[\"\\\"\\\\\\/\\b\\f\\n\\r\\t\",\"\\u0041\\u00e9\\u20ac\",\"\\u0000\"]");
        QTest::newRow("surrogate pair") << QByteArray(R"("\ud83d\ude00")");
        QTest::newRow("lone high surrogate") << QByteArray(R"("\ud800")");
        QTest::newRow("lone low surrogate") << QByteArray(R"(["\udc00"])");
        QTest::newRow("high surrogate and a letter") << QByteArray(R"("\ud800\u0041")");
        QTest::newRow("bad escape") << QByteArray(R"("\x")");
        QTest::newRow("text in UTF-8") << QByteArray("{\"k\xC3\xA4se\":\"\xE2\x82\xAC 5\"}");
        QTest::newRow("byte-order mark before the value") << QByteArray("\xEF\xBB\xBF{\"a\":1}");
        QTest::newRow("byte-order mark in a text") << QByteArray("[\"\xEF\xBB\xBFx\"]");
        QTest::newRow("invalid UTF-8") << QByteArray("[\"\xFF\"]");
        QTest::newRow("overlong UTF-8") << QByteArray("\"\xC0\xAF\"");
        QTest::newRow("cut UTF-8") << QByteArray("\"\xE2\x82\"");
        QTest::newRow("control character in a text") << QByteArray("\"a\x01\"");
        // The pairs at maxJsonDepth and one above it pin the limit to the exact level, for arrays
        // and objects alike.
        QTest::newRow("arrays at the limit") << nested("[", "]", maxJsonDepth);
        QTest::newRow("arrays beyond the limit") << nested("[", "]", maxJsonDepth + 1);
        QTest::newRow("objects at the limit") << nested("{\"k\":", "}", maxJsonDepth);
        QTest::newRow("objects beyond the limit") << nested("{\"k\":", "}", maxJsonDepth + 1);
        QTest::newRow("far beyond the limit") << nested("[", "]", 5000);
        QTest::newRow("blanks around") << QByteArray(" \t\n\r[ 1 , {\"a\" : 2 } ]\r\n ");
        QTest::newRow("trailing garbage") << QByteArray("{} x");
        QTest::newRow("second value") << QByteArray("[1] [2]");
        QTest::newRow("closed twice") << QByteArray("{}}");
        // The lengths are given because a QByteArray made from a plain literal ends at the first
        // zero byte; without them this row would be just [1].
        QTest::newRow("zero byte after the value") << QByteArray("[1]\0[", 5);
        QTest::newRow("text after a zero byte") << QByteArray("[1]\0xyz", 7);
        QTest::newRow("second object after a zero byte") << QByteArray("{\"a\":1}\0{\"a\":2}", 15);
        QTest::newRow("zero byte after blanks") << QByteArray("[1] \0", 5);
        QTest::newRow("zero byte alone") << QByteArray("\0", 1);
        QTest::newRow("zero byte in a text") << QByteArray("[\"a\0b\"]", 7);
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("blanks only") << QByteArray("  \n");
        QTest::newRow("broken") << QByteArray("{broken");
        QTest::newRow("trailing comma") << QByteArray("[1,]");
        QTest::newRow("leading zero") << QByteArray("[01]");
        QTest::newRow("bare minus") << QByteArray("[-]");
        QTest::newRow("NaN") << QByteArray("NaN");
        QTest::newRow("cut word") << QByteArray("[tru]");
        QTest::newRow("text alone") << QByteArray(R"("plain")");
    }
    void readsAsTheFormerParser() {
        QFETCH(QByteArray, text);
        const std::optional<Json> former = referenceParse(text);
        const std::optional<Json> read = parseJson(text);
        // A failed QCOMPARE leaves the function, so below this line a value in former means there
        // is one in read.
        QCOMPARE(read.has_value(), former.has_value());
        if (former) {
            QVERIFY(sameTree(*read, *former));
            QCOMPARE(toJsonBytes(*read), toJsonBytes(*former));
        }
    }

    // A number beyond a double is valid JSON: it reads as an infinity of its sign, which no
    // reader takes as a number, and the rest of the text reads as before.
    void numbersBeyondADouble_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<Json>("expected"); // null: refused
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("beyond a double") << QByteArray("[1e309]") << Json::array({inf});
        QTest::newRow("far beyond a double") << QByteArray("-1e400") << Json(-inf);
        QTest::newRow("in an object") << QByteArray(R"({"quantity":1e400,"name":"x"})")
                                      << Json{{"quantity", inf}, {"name", "x"}};
        // The kinds are spelled out because sameTree compares them: a plain 2 would make a signed
        // number where the reader gives an unsigned one. The quoted "1e400" has to stay text.
        QTest::newRow("among other numbers")
            << QByteArray(R"([1e400,2,-1e999,3.5,"1e400",-7,18446744073709551616])")
            << Json::array({inf, Json::number_unsigned_t(2), -inf, 3.5, "1e400", -7,
                            18446744073709551616.0});
        // Written as an integer, yet far above the largest double of about 1.8e308, so it becomes
        // an infinity as well.
        QTest::newRow("400 digits") << "[" + QByteArray(400, '9') + "]" << Json::array({inf});
        QTest::newRow("after a byte-order mark")
            << QByteArray("\xEF\xBB\xBF[1e400]") << Json::array({inf});
        QTest::newRow("beside minus zero")
            << QByteArray("[-0,1e400]") << Json::array({Json::number_integer_t(0), inf});
        // From here on the number too large stands in text that is broken, or nested too deep, for
        // another reason: accepting the number must not hide that.
        QTest::newRow("then a trailing comma") << QByteArray("[1e400,]") << Json();
        QTest::newRow("after a leading zero") << QByteArray("[01e400]") << Json();
        QTest::newRow("right after a number") << QByteArray("[1-1e400]") << Json();
        QTest::newRow("without a comma") << QByteArray("[1e400 1]") << Json();
        QTest::newRow("then a zero byte") << QByteArray("[1e400]\0x", 9) << Json();
        // The brackets hold no digit, so replacing "1" changes just the innermost number.
        QTest::newRow("nested beyond the limit")
            << nested("[", "]", maxJsonDepth + 1).replace("1", "1e400") << Json();
    }
    void numbersBeyondADouble() {
        QFETCH(QByteArray, text);
        QFETCH(Json, expected);
        const std::optional<Json> read = parseJson(text);
        QCOMPARE(read.has_value(), !expected.is_null());
        if (read)
            QVERIFY2(sameTree(*read, expected), read->dump().c_str());
    }

    // Answers of every size read alike, whichever parser their size picks.
    void readsLargeAnswers() {
        QByteArray text = "[";
        // The loop is bounded by the size of the text, not by a number of entries, and passes 5
        // MiB.
        for (int i = 0; text.size() < 5 * 1024 * 1024; ++i)
            text += "{\"id\":" + QByteArray::number(i) + ",\"name\":\"Line " +
                    QByteArray::number(i) + "\",\"quantity\":\"12.50\",\"ratio\":0.25},";
        // Each entry ends in a comma, so an empty object closes the list to keep it valid.
        text += "{}]";
        const std::optional<Json> read = parseJson(text);
        QVERIFY(read);
        QVERIFY(sameTree(*read, *referenceParse(text)));
    }
};

QTEST_GUILESS_MAIN(TestParseJson)
#include "TestParseJson.moc"
