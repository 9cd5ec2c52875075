/*
 * Checks that amounts of money are added and multiplied exactly as decimals and rounded only at
 * the end. Texts go in through Money::parse and doubles through Money::fromDouble; decimalText
 * then shows the exact amount and centsText the amount rounded to cents. Rows hold both, so an
 * error in the arithmetic can be told from one in the rounding. The parser also serves as the
 * yardstick for doubles, which makes the parsing rows the base the other tests rest on.
 */
#include "core/utils/Money.h"

#include <QTest>

#include <cmath>
#include <optional>

using namespace kiv;

namespace {

// A literal that does not parse stops the whole run through qFatal, so a typing error in a test
// cannot count as some other amount.
Money money(const char* text) {
    const std::optional<Money> read = Money::parse(QString::fromLatin1(text));
    if (!read)
        qFatal("not an amount: %s", text);
    return *read;
}

// The sum over lines of quantity times unit cost, as an order or a requisition totals them.
Money totalOf(const QStringList& lines) {
    // A new Money is zero, which is why an empty list of lines totals "0.0".
    Money total;
    for (const QString& line : lines) {
        const QStringList parts = line.split(QLatin1Char('x'));
        // Takes "1.5x0.37" as 1.5 times 0.37. Both parts are dereferenced unchecked, so a row must
        // hold two valid amounts with one x between them.
        total += *Money::parse(parts[0]) * *Money::parse(parts[1]);
    }
    return total;
}

} // namespace

class TestMoney : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Lines of "quantity x unit cost": the exact total, then rounded half away from zero.
    void totalsRoundHalfAwayFromZero_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("exact");
        QTest::addColumn<QString>("cents");
        QTest::newRow("1.5 x 0.37 is 0.555") << QStringList{"1.5x0.37"} << "0.555"
                                             << "0.56";
        // The double nearest 1.005 lies slightly below it and would round to 1.00. Kept as a
        // decimal it is a true half cent and gives 1.01.
        QTest::newRow("1.005 stays a half cent") << QStringList{"1x1.005"} << "1.005"
                                                 << "1.01";
        QTest::newRow("2.675") << QStringList{"1x2.675"} << "2.675"
                               << "2.68";
        // All 18 decimals count and rounding happens in one step. Rounding first to fewer places
        // would make this 0.005 and then 0.01.
        QTest::newRow("just under a half cent")
            << QStringList{"1x0.004999999999999999"} << "0.004999999999999999"
            << "0.00";
        QTest::newRow("negative half cent") << QStringList{"-1.5x0.37"} << "-0.555"
                                            << "-0.56";
        // A negative amount that rounds to zero loses its sign, so "-0.00" never appears here.
        QTest::newRow("negative under half") << QStringList{"-1x0.004"} << "-0.004"
                                             << "0.00";
        QTest::newRow("0.1 three times") << QStringList{"1x0.1", "1x0.1", "1x0.1"} << "0.3"
                                         << "0.30";
        // The exact sum 0.015 rounds to 0.02. Rounding each line first would add 0.01 three times
        // and give 0.03.
        QTest::newRow("halves add up before rounding")
            << QStringList{"1x0.005", "1x0.005", "1x0.005"} << "0.015"
            << "0.02";
        QTest::newRow("half cents that cancel") << QStringList{"3x0.335", "-1x1.005"} << "0.0"
                                                << "0.00";
        // 300 times 0.003333 is 0.9999, so 1.00 after rounding, while each line rounded alone
        // would be 0.00.
        QTest::newRow("many lines of a third cent")
            << QStringList(300, QStringLiteral("1x0.003333")) << "0.9999"
            << "1.00";
        QTest::newRow("large quantity") << QStringList{"1000000000x0.0000015"} << "1500.0"
                                        << "1500.00";
        // The product has 18 significant digits, more than a double can be relied on to keep.
        QTest::newRow("large quantity, half cent")
            << QStringList{"123456789x1.000000005"} << "123456789.617283945"
            << "123456789.62";
        QTest::newRow("ten trillion dollars")
            << QStringList{"100000x99999999.995"} << "9999999999500.0"
            << "9999999999500.00";
        // 0.000000001 times 0.000000005 is 5 in the eighteenth decimal, the last place an amount
        // keeps.
        QTest::newRow("eighteen decimals between them")
            << QStringList{"0.000000001x0.000000005"} << "0.000000000000000005"
            << "0.00";
        QTest::newRow("nothing") << QStringList{} << "0.0"
                                 << "0.00";
    }
    void totalsRoundHalfAwayFromZero() {
        QFETCH(QStringList, lines);
        QFETCH(QString, exact);
        QFETCH(QString, cents);
        const Money total = totalOf(lines);
        QCOMPARE(total.decimalText(), exact);
        QCOMPARE(total.centsText(), cents);
        // Both sides go through decimalText because its form differs from the cents text: "0.30"
        // comes out as "0.3" on either side.
        QCOMPARE(total.roundedToCents().decimalText(),
                 Money::parse(cents)->decimalText()); // the same amount as the text
    }

    // Doubles from the service count as the decimal they print as, not their binary value.
    void doublesReadAsTheirShortestText_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("exact");
        QTest::addColumn<QString>("cents");
        QTest::newRow("0.37") << 0.37 << "0.37"
                              << "0.37";
        // The shortest digits that read back as this double are 1.005, and those are what gets
        // rounded. The binary value itself would give 1.00.
        QTest::newRow("1.005, binary 1.00499...") << 1.005 << "1.005"
                                                  << "1.01";
        QTest::newRow("0.555, binary 0.55500...") << 0.555 << "0.555"
                                                  << "0.56";
        // The sum is not the double nearest 0.3, so all 17 of its digits are kept and only
        // rounding to cents brings back 0.30.
        QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << "0.30000000000000004"
                                   << "0.30";
        QTest::newRow("negative zero") << -0.0 << "0.0"
                                       << "0.00";
        // NaN from a double counts as zero, whereas the text "NaN" is refused by the parser.
        QTest::newRow("NaN") << qQNaN() << "0.0"
                             << "0.00";
        QTest::newRow("big") << 123456789012.345 << "123456789012.345"
                             << "123456789012.35";
        // The shortest form of this double has an exponent, which must be read correctly and must
        // not show up in the exact text.
        QTest::newRow("tiny, written with an exponent") << -1.5e-7 << "-0.00000015"
                                                        << "0.00";
        QTest::newRow("whole") << 5100.0 << "5100.0"
                               << "5100.00";
        QTest::newRow("four decimals") << -1234.5678 << "-1234.5678"
                                       << "-1234.57";
        QTest::newRow("five decimals") << 1.00005 << "1.00005"
                                       << "1.00";
        QTest::newRow("half a ten-thousandth") << 0.00005 << "0.00005"
                                               << "0.00";
        QTest::newRow("four decimals just below 2^38") << 274877906943.9999 << "274877906943.9999"
                                                       << "274877906944.00";
        QTest::newRow("2^38 and a half") << 274877906944.5 << "274877906944.5"
                                         << "274877906944.50";
    }
    void doublesReadAsTheirShortestText() {
        QFETCH(double, value);
        QFETCH(QString, exact);
        QFETCH(QString, cents);
        QCOMPARE(Money::fromDouble(value).decimalText(), exact);
        QCOMPARE(moneyText(value), cents);
    }

    // Every double counts as the amount its shortest digits write, however it is read: whole
    // and few-decimal amounts are read without their digits.
    void doublesAgreeWithTheirShortestDigits_data() {
        // Each row walks 1000 steps from a start. The rows around 2^38 and 2^42 start half their
        // span below the power of two, so they cross it at step 500: 0.05 is 500 times 0.0001.
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("step");
        QTest::newRow("cents") << -20.0 << 0.01;
        QTest::newRow("ten-thousandths") << 0.0 << 0.0001;
        QTest::newRow("thirds") << 0.0 << 1.0 / 3;
        QTest::newRow("below 2^38") << 274877906944.0 - 0.05 << 0.0001;
        QTest::newRow("whole, about 2^38") << 274877906944.0 - 500 << 1.0;
        QTest::newRow("binary fractions") << 1.0 << 1.0 / 1024;
        QTest::newRow("thousandths about 2^42") << 4398046511104.0 - 0.5 << 0.001;
    }
    void doublesAgreeWithTheirShortestDigits() {
        QFETCH(double, from);
        QFETCH(double, step);
        for (int i = 0; i < 1000; ++i) {
            // The two nearest neighbours of each step are tried as well. They differ from a round
            // amount only in their last bits, so a reading that snaps to few decimals would give
            // them the wrong digits.
            for (const double value : {from + i * step, std::nextafter(from + i * step, 1e300),
                                       std::nextafter(from + i * step, -1e300)}) {
                // Shortest digits that still identify the double, parsed as text, are the
                // reference. Next to 0.0 the neighbours are near 5e-324, and there both sides have
                // to come out as zero.
                const QString digits = QString::number(value, 'g', QLocale::FloatingPointShortest);
                QCOMPARE(Money::fromDouble(value).decimalText(),
                         Money::parse(digits)->decimalText());
            }
        }
    }

    void parsing_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("exact"); // empty: refused
        QTest::newRow("plain") << "12.5"
                               << "12.5";
        QTest::newRow("blanks and sign") << "  +7 "
                                         << "7.0";
        QTest::newRow("leading point") << ".25"
                                       << "0.25";
        QTest::newRow("trailing point") << "3."
                                        << "3.0";
        QTest::newRow("exponent") << "1.5e3"
                                  << "1500.0";
        QTest::newRow("negative exponent") << "25e-4"
                                           << "0.0025";
        // 1.5 in the eighteenth decimal rounds away from zero to 2, the same rule as for cents.
        QTest::newRow("beyond 18 decimals rounds") << "0.0000000000000000015"
                                                   << "0.000000000000000002";
        QTest::newRow("zeros") << "-000.000"
                               << "0.0";
        QTest::newRow("comma") << "1,5"
                               << "";
        QTest::newRow("letter O") << "1O"
                                  << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("sign only") << "-"
                                   << "";
        // Too large is refused, while 1e-400 below is merely too small to show and reads as zero.
        QTest::newRow("beyond the range") << "1e400"
                                          << "";
        QTest::newRow("tiny") << "1e-400"
                              << "0.0";
        QTest::newRow("NaN") << "NaN"
                             << "";
    }
    void parsing() {
        QFETCH(QString, text);
        QFETCH(QString, exact);
        const std::optional<Money> read = Money::parse(text);
        // An empty expected text stands for refusal, so the value is compared only when parsing
        // succeeded.
        QCOMPARE(read.has_value(), !exact.isEmpty());
        if (read)
            QCOMPARE(read->decimalText(), exact);
    }

    void comparesAndConverts() {
        // Holds exactly for decimals, while the same sum in doubles does not equal 0.3.
        QVERIFY(money("0.1") + money("0.2") == money("0.3"));
        QVERIFY(money("0.005") < money("0.01"));
        QVERIFY(money("-1").isNegative());
        QCOMPARE(Money::fromCents(-1250).decimalText(), QStringLiteral("-12.5"));
        QCOMPARE(money("0.56").toDouble(), 0.56);
        // Beyond the range the arithmetic stops at the largest amount instead of wrapping.
        const Money huge = money("100000000000000000000");
        // The square of 1e20 would be 1e40. Stopping at the largest amount keeps it above 1e20,
        // where a wrapped result could be smaller or negative; the next line asks the same of the
        // negated value.
        QVERIFY(huge * huge > huge);
        QVERIFY(-(huge * huge) < -huge);
    }
};

QTEST_MAIN(TestMoney)
#include "TestMoney.moc"
