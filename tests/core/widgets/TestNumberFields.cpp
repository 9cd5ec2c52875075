/*
 * Pins down number entry at two levels. Data-driven tests call the rules directly, asking first
 * which partial text may stand while someone types, then what finished text reads as: a value, an
 * error message, or neither. A last test drives a real money field with key presses and checks
 * that its text, value and error label follow the same rules.
 */
#include "core/widgets/NumberField.h"
#include "core/widgets/NumberFieldRules.h"

#include <QLineEdit>
#include <QTest>

using namespace kiv;

// QtTest carries column values through the meta-type system, so the enum must be registered before
// addColumn and QFETCH can use it. The macro has to stand at global scope, outside the kiv
// namespace.
Q_DECLARE_METATYPE(kiv::NumberKind)

class TestNumberFields : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void canType_data() {
        QTest::addColumn<NumberKind>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("negative");
        QTest::addColumn<bool>("typable");
        const auto d = NumberKind::Decimal, m = NumberKind::Money, w = NumberKind::WholeNumber;
        QTest::newRow("empty") << d << "" << false << true;
        QTest::newRow("decimal digits and point") << d << "12.5" << false << true;
        // Half-typed text has to pass here although it is no number yet: read() below refuses the
        // same lone point with "Enter a number".
        QTest::newRow("decimal point alone while typing") << d << "." << false << true;
        QTest::newRow("many decimals") << d << "0.123456" << false << true;
        QTest::newRow("exponent refused") << d << "1e5" << false << false;
        QTest::newRow("letters refused") << d << "abc" << false << false;
        QTest::newRow("nan refused") << d << "nan" << false << false;
        QTest::newRow("comma refused") << d << "1,5" << false << false;
        QTest::newRow("two points refused") << d << "1.2.3" << false << false;
        // This row and the next differ in the flag alone, so the minus sign is judged by the
        // caller's permission and not by the number kind.
        QTest::newRow("minus refused unless allowed") << d << "-1" << false << false;
        QTest::newRow("minus allowed") << d << "-1" << true << true;
        QTest::newRow("money two decimals") << m << "9.99" << false << true;
        QTest::newRow("money third decimal refused") << m << "9.999" << false << false;
        QTest::newRow("whole digits") << w << "42" << false << true;
        // The point itself is refused, even though 4.0 is a whole amount.
        QTest::newRow("whole point refused") << w << "4.0" << false << false;
    }
    void canType() {
        QFETCH(NumberKind, kind);
        QFETCH(QString, text);
        QFETCH(bool, negative);
        QFETCH(bool, typable);
        QCOMPARE(NumberFieldRules::canType(kind, text, negative), typable);
    }

    void read_data() {
        QTest::addColumn<NumberKind>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("required");
        QTest::addColumn<bool>("negative");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("error");
        const auto d = NumberKind::Decimal, m = NumberKind::Money, w = NumberKind::WholeNumber;
        // An invalid QVariant stands for "no value expected"; read() tells it from a real number,
        // zero included, through isValid().
        const QVariant none;
        // Blanks count as empty, so this gives the required message and not "Enter a number".
        QTest::newRow("required and empty")
            << d << "  " << true << false << none << "Field required";
        // No value and no error together: a missing value alone does not mean the input was wrong.
        QTest::newRow("optional and empty") << d << "" << false << false << none << "";
        QTest::newRow("decimal") << d << " 2.50 " << true << false << QVariant(2.5) << "";
        QTest::newRow("leading point") << d << ".5" << true << false << QVariant(0.5) << "";
        QTest::newRow("trailing point") << d << "5." << true << false << QVariant(5.0) << "";
        QTest::newRow("point alone") << d << "." << true << false << none << "Enter a number";
        QTest::newRow("minus alone") << d << "-" << true << true << none << "Enter a number";
        QTest::newRow("inf") << d << "inf" << true << false << none << "Enter a number";
        QTest::newRow("exponent") << d << "1e3" << true << false << none << "Enter a number";
        // Four hundred nines come to about 1e400, past the largest double at about 1.8e308, so the
        // reading must be an error rather than infinity.
        QTest::newRow("huge decimal overflows")
            << d << QString(400, '9') << true << false << none << "Enter a number";
        QTest::newRow("negative refused")
            << d << "-2" << true << false << none << "Enter zero or more";
        QTest::newRow("negative allowed") << d << "-2" << true << true << QVariant(-2.0) << "";
        QTest::newRow("money") << m << "19.99" << true << false << QVariant(19.99) << "";
        QTest::newRow("money three decimals")
            << m << "19.999" << true << false << none << "Enter an amount with at most 2 decimals";
        QTest::newRow("whole") << w << "120" << true << false << QVariant(120.0) << "";
        QTest::newRow("whole with point")
            << w << "12.0" << true << false << none << "Enter a whole number";
        // 2^53 is 9007199254740992, and the next integer has no exact double: it would round back
        // to that value and silently change what was typed.
        QTest::newRow("whole past 2^53")
            << w << "9007199254740993" << true << false << none << "Enter a whole number";
    }
    void read() {
        QFETCH(NumberKind, kind);
        QFETCH(QString, text);
        QFETCH(bool, required);
        QFETCH(bool, negative);
        QFETCH(QVariant, value);
        QFETCH(QString, error);
        const NumberReading reading = NumberFieldRules::read(kind, text, required, negative);
        QCOMPARE(reading.error, error);
        QCOMPARE(reading.value.has_value(), value.isValid());
        // The comparison above has already returned from the test if presence differs, so the
        // optional surely holds a value here. QCOMPARE on doubles is approximate, which absorbs
        // rounding in decimals such as 19.99.
        if (value.isValid())
            QCOMPARE(*reading.value, value.toDouble());
    }

    void fieldRefusesKeystrokesAndShowsTheMessage() {
        MoneyField field(QStringLiteral("Price"), QStringLiteral("priceField"), QString());
        QLineEdit* line = field.findChild<QLineEdit*>(QStringLiteral("priceField"));
        QVERIFY(line);
        // The x is dropped, "12.34" builds up key by key, and the 5 is dropped as a third decimal.
        // A refused key leaves the earlier text standing and does not block the keys after it.
        QTest::keyClicks(line, QStringLiteral("1x2.345"));
        QCOMPARE(field.text(), QStringLiteral("12.34"));
        QVERIFY(field.validate());
        QCOMPARE(*field.value(), 12.34);
        field.setText(QString());
        QVERIFY(!field.validate());
        QCOMPARE(field.error(), QStringLiteral("Field required"));
        auto* message = field.findChild<QLabel*>(QStringLiteral("priceFieldError"));
        // The field is never shown, so isVisible() would be false whatever the label's state;
        // isHidden() asks about the label itself.
        QVERIFY(message && !message->isHidden());
        // Style sheet colours reach the palette when a widget is polished, which normally waits
        // for its first show, so it is forced here before the colour is read.
        message->ensurePolished();
        QCOMPARE(message->palette().color(QPalette::WindowText), QColor(0xEF4444));
        QTest::keyClicks(line, QStringLiteral("3"));
        QVERIFY(field.validate());
        QVERIFY(message->isHidden());
    }
};

QTEST_MAIN(TestNumberFields)
#include "TestNumberFields.moc"
