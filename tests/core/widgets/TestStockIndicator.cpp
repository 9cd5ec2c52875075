/*
 * Checks how a stock quantity is sorted into a state against two thresholds, and how the indicator
 * widget shows it. Each threshold row runs through the free functions and through a built widget,
 * so the two cannot drift apart unnoticed. The other tests cover the rounding of the quantity
 * text, the room the size hint leaves for the painted content, and the update of a widget already
 * built.
 */
#include "core/widgets/StockIndicator.h"

#include <QTest>

#include <limits>

using namespace kiv;

// QTest carries the enum through a data column as a meta-type. The macro has to stand at global
// scope, hence the qualified name.
Q_DECLARE_METATYPE(kiv::StockLevelState)

class TestStockIndicator : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void classes_data() {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("critical");
        QTest::addColumn<StockLevelState>("state");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QColor>("color");
        const QColor red(0xEF4444), amber(0xF59E0B), green(0x10B981);
        QTest::newRow("zero") << 0.0 << 20.0 << 5.0 << StockLevelState::OutOfStock << "Out of Stock"
                              << red;
        QTest::newRow("negative") << -3.0 << 20.0 << 5.0 << StockLevelState::OutOfStock
                                  << "Out of Stock" << red;
        // 0 lies above both of these thresholds, yet it is out of stock: the quantity itself is
        // judged before the thresholds.
        QTest::newRow("zero whatever the thresholds")
            << 0.0 << -10.0 << -20.0 << StockLevelState::OutOfStock << "Out of Stock" << red;
        QTest::newRow("equals critical")
            << 5.0 << 20.0 << 5.0 << StockLevelState::Critical << "Critical" << red;
        QTest::newRow("below critical")
            << 0.5 << 20.0 << 5.0 << StockLevelState::Critical << "Critical" << red;
        // Both limits are inclusive: 20 against a low of 20 is still low, and 20.01 is the first
        // quantity shown that is in stock.
        QTest::newRow("equals low, above critical")
            << 20.0 << 20.0 << 5.0 << StockLevelState::LowStock << "Low Stock" << amber;
        QTest::newRow("between critical and low")
            << 12.6 << 20.0 << 5.0 << StockLevelState::LowStock << "Low Stock" << amber;
        QTest::newRow("above low")
            << 20.01 << 20.0 << 5.0 << StockLevelState::InStock << "In Stock" << green;
        // 15 is above low (10) but not above critical (20), so critical has to win even when the
        // thresholds are the wrong way round.
        QTest::newRow("critical above low: between them is critical")
            << 15.0 << 10.0 << 20.0 << StockLevelState::Critical << "Critical" << red;
        QTest::newRow("thresholds of 0")
            << 1.0 << 0.0 << 0.0 << StockLevelState::InStock << "In Stock" << green;
        // Ordered comparisons with NaN are false, so it meets none of the limits and ends up in
        // stock.
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 20.0 << 5.0
                                      << StockLevelState::InStock << "In Stock" << green;
    }
    void classes() {
        QFETCH(double, quantity);
        QFETCH(double, low);
        QFETCH(double, critical);
        QFETCH(StockLevelState, state);
        QFETCH(QString, label);
        QFETCH(QColor, color);
        QCOMPARE(stockLevelStateFor(quantity, low, critical), state);
        const StockIndicator indicator(quantity, low, critical, QStringLiteral("units"));
        QCOMPARE(indicator.state(), state);
        QCOMPARE(indicator.label(), label);
        QCOMPARE(stockLevelColor(state), color);
    }

    void rounding_data() {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<QString>("text");
        QTest::newRow("12.6 shows 13") << 12.6 << "13 units";
        // Rounding half to even would give 12 here.
        QTest::newRow("half rounds up") << 12.5 << "13 units";
        QTest::newRow("just under half") << 12.49 << "12 units";
        QTest::newRow("negative half rounds away from zero") << -2.5 << "-3 units";
        // Rounding -0.4 as a double gives negative zero, which would print with its sign.
        QTest::newRow("small negative shows 0, not -0") << -0.4 << "0 units";
        QTest::newRow("whole number") << 140.0 << "140 units";
        // Too large for a 32-bit integer, so the text must not pass through one.
        QTest::newRow("large") << 1234567890123.0 << "1234567890123 units";
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "NaN units";
    }
    void rounding() {
        QFETCH(double, quantity);
        QFETCH(QString, text);
        const StockIndicator indicator(quantity, 20, 5, QStringLiteral("units"));
        QCOMPARE(indicator.quantityText(), text);
    }

    void widgetFitsBadgeAndQuantity() {
        StockIndicator indicator(12.6, 20, 5, QStringLiteral("units"));
        const QSize hint = indicator.sizeHint();
        const QSizeF painted = StockIndicator::paintedSize(12.6, 20, 5, QStringLiteral("units"));
        // The hint is in whole pixels and the painted size is fractional, so a hint rounded down
        // would clip the badge or the text.
        QVERIFY(hint.width() >= painted.width());
        QVERIFY(hint.height() >= painted.height());
        // From 12.6 (low stock) to 0: the label and the accessible name must both follow the new
        // values.
        indicator.setValues(0, 20, 5, QStringLiteral("units"));
        QCOMPARE(indicator.label(), QStringLiteral("Out of Stock"));
        QCOMPARE(indicator.accessibleName(), QStringLiteral("Out of Stock, 0 units"));
    }
};

QTEST_MAIN(TestStockIndicator)
#include "TestStockIndicator.moc"
