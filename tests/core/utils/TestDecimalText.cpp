/*
 * Pins how numbers become decimal text and how typed text is read back as a number. The two tables
 * fix each direction on its own, and the round trip joins them by reading back what was written.
 */
#include "core/utils/DecimalText.h"

#include <QTest>

using namespace kiv;

class TestDecimalText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void format_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole") << 5.0 << "5.0";
        QTest::newRow("zero") << 0.0 << "0.0";
        QTest::newRow("negative whole") << -12.0 << "-12.0";
        QTest::newRow("tenth") << 0.1 << "0.1";
        // The sum is not the double nearest to 0.3, so 17 digits are needed to tell them apart.
        // Rounding for display is not done here.
        QTest::newRow("sum keeps binary noise") << 0.1 + 0.2 << "0.30000000000000004";
        QTest::newRow("price") << 19.99 << "19.99";
        QTest::newRow("large whole") << 123456789012.0 << "123456789012.0";
        // At 1e21 itself the exponent form is already in use, and it gets no ".0".
        QTest::newRow("exponent above 1e21") << 1e21 << "1e+21";
        QTest::newRow("tiny") << 1.5e-7 << "1.5e-7";
        // One millionth is still written out, while 1.5e-7 in the row before takes an exponent.
        QTest::newRow("small but plain") << 0.000001 << "0.000001";
    }
    void format() {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(decimalText(value), expected);
    }

    void parse_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<double>("expected");
        QTest::newRow("plain") << "42" << true << 42.0;
        QTest::newRow("signed decimal") << "-3.25" << true << -3.25;
        QTest::newRow("plus sign") << "+1.5" << true << 1.5;
        QTest::newRow("white space") << "  7.0\t" << true << 7.0;
        QTest::newRow("exponent") << "2.5E2" << true << 250.0;
        QTest::newRow("leading point") << ".5" << true << 0.5;
        QTest::newRow("trailing point") << "5." << true << 5.0;
        // A comma is refused, not guessed at: "1,5" could be meant as 1.5 and "1,000" as a
        // thousand or as one.
        QTest::newRow("decimal comma") << "1,5" << false << 0.0;
        QTest::newRow("thousands") << "1,000" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("nan") << "NaN" << false << 0.0;
        QTest::newRow("hex") << "0x10" << false << 0.0;
        QTest::newRow("trailing words") << "5 kg" << false << 0.0;
    }
    void parse() {
        QFETCH(QString, text);
        QFETCH(bool, readable);
        QFETCH(double, expected);
        const auto value = parseDecimal(text);
        // Checked before the value is dereferenced. The 0.0 in the unreadable rows only fills the
        // column and is never compared.
        QCOMPARE(value.has_value(), readable);
        if (readable)
            QCOMPARE(*value, expected);
    }

    void roundTrips() {
        for (double v : {0.1, 1.0 / 3.0, 1234.5678, -0.75, 1e-5})
            QCOMPARE(*parseDecimal(decimalText(v)), v);
    }
};

QTEST_GUILESS_MAIN(TestDecimalText)
#include "TestDecimalText.moc"
