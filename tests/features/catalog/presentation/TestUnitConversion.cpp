/*
 * Checks the helpers that turn units of measure into text and back, using plain values and no
 * widgets. Functions ending in _data fill a table, and Qt Test then runs the slot of the same name
 * once per row, reading columns by name. The checks cover the conversion text of a unit, the
 * parsing of a typed factor, the factor as the edit field shows it, and the base units offered for
 * a group.
 */
#include "features/catalog/presentation/units/UnitConversion.h"

#include <QTest>

#include <limits>

using namespace kiv;

namespace {

// The id fills the first two values, so these units carry no separate name. The values are
// positional and must follow the order of UnitOfMeasure.
UnitOfMeasure unitOf(const QString& id, const QString& abbreviation, const QString& group,
                     const QString& base, double factor) {
    return {id, id, abbreviation, group, base, factor};
}

} // namespace

class TestUnitConversion : public QObject {
    Q_OBJECT

private slots:
    void builtInUnitsReadAsConversions() {
        const QList<UnitOfMeasure> units = builtInUnits();
        QStringList texts;
        for (const UnitOfMeasure& unit : units)
            texts << unit.name + ": " + unitConversionText(unit, units);
        // Comparing the joined list fixes the order and number of the built-in units as well as
        // their texts.
        QCOMPARE(texts, (QStringList{"Piece: Base unit", "Box: 1 bx = 12 pc", "Kilogram: Base unit",
                                     "Gram: 1 g = 0.001 kg", "Liter: Base unit", "Meter: Base unit",
                                     "Carton: 1 ctn = 24 pc", "Dozen: 1 dz = 12 pc"}));
    }

    void conversionText_data() {
        QTest::addColumn<double>("factor");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 12.0 << "pc"
                               << "1 bx = 12 pc";
        // A whole factor prints without decimals, while 2.5 is padded to three: 2.500.
        QTest::newRow("fraction") << 2.5 << "pc"
                                  << "1 bx = 2.500 pc";
        QTest::newRow("small") << 0.001 << "pc"
                               << "1 bx = 0.001 pc";
        // No unit has the id "gone", so the word "base" takes the place of the abbreviation.
        QTest::newRow("base missing") << 12.0 << "gone"
                                      << "1 bx = 12 base";
        QTest::newRow("zero factor") << 0.0 << "pc"
                                     << "Invalid factor";
        QTest::newRow("negative factor") << -2.0 << "pc"
                                         << "Invalid factor";
        // NaN compares false with everything, so a test for factor <= 0 would not catch it.
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "pc"
                                      << "Invalid factor";
    }
    void conversionText() {
        QFETCH(double, factor);
        QFETCH(QString, base);
        const QList<UnitOfMeasure> units = {unitOf("pc", "pc", "Quantity", "pc", 1),
                                            unitOf("bx", "bx", "Quantity", base, factor)};
        QTEST(unitConversionText(units.at(1), units), "text");
    }

    void factorParsing_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value"); // 0: refused
        QTest::newRow("decimal") << "2.5" << 2.5;
        QTest::newRow("blanks around") << " 12 " << 12.0;
        QTest::newRow("zero") << "0" << 0.0;
        QTest::newRow("negative") << "-2" << 0.0;
        QTest::newRow("letters") << "abc" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        // Qt's own text-to-double conversion accepts "nan" and "inf", so a successful conversion
        // alone does not make a factor valid.
        QTest::newRow("nan") << "nan" << 0.0;
        QTest::newRow("infinity") << "inf" << 0.0;
    }
    void factorParsing() {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(parseUnitFactor(text).value_or(0), value);
    }

    void factorFieldText_data() {
        QTest::addColumn<double>("factor");
        QTest::addColumn<QString>("text");
        // Unlike the conversion text, the field keeps one decimal on 12 and does not pad 2.5.
        QTest::newRow("whole") << 12.0 << "12.0";
        QTest::newRow("small") << 0.001 << "0.001";
        QTest::newRow("fraction") << 2.5 << "2.5";
    }
    void factorFieldText() {
        QFETCH(double, factor);
        QTEST(unitFactorFieldText(factor), "text");
    }

    void candidatesAreTheGroupsBaseUnitsInOrder() {
        QList<UnitOfMeasure> units = builtInUnits();
        // A unit that names itself as base is a base unit. Box, Carton and Dozen convert to pc and
        // must not appear among the candidates.
        units.append(unitOf("pc2", "pk", "Quantity", "pc2", 1));
        QStringList ids;
        for (const UnitOfMeasure& unit : baseUnitCandidates(units, "Quantity"))
            ids << unit.abbreviation;
        QCOMPARE(ids, (QStringList{"pc", "pk"}));
        QVERIFY(baseUnitCandidates(units, "Area").isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestUnitConversion)
#include "TestUnitConversion.moc"
