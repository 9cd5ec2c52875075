/*
 * Checks a filter button that shows its count of active filters and carries a clear icon of its
 * own. Each test builds the button with a count and reads its label, size or signals, so clicks on
 * the button and on the icon can be told apart.
 */
#include "core/widgets/FilterDrawerButton.h"

#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace kiv;

class TestFilterDrawerButton : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void label_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("clearShown");
        QTest::newRow("no filters") << 0 << "Filters" << false;
        QTest::newRow("two filters") << 2 << "Filters (2)" << true;
        QTest::newRow("twelve filters") << 12 << "Filters (12)" << true;
    }
    void label() {
        QFETCH(int, count);
        QFETCH(QString, label);
        QFETCH(bool, clearShown);
        FilterDrawerButton button(count);
        // isVisible() on the icon needs a shown parent.
        button.show();
        QCOMPARE(button.label(), label);
        QCOMPARE(button.toolTip(), QStringLiteral("Filters"));
        QCOMPARE(button.height(), 44);
        QCOMPARE(button.clearButton()->isVisible(), clearShown);
    }

    void closeIconOnlyClears() {
        FilterDrawerButton button(2);
        button.show();
        QSignalSpy opened(&button, &FilterDrawerButton::clicked);
        QSignalSpy cleared(&button, &FilterDrawerButton::clearClicked);
        QTest::mouseClick(button.clearButton(), Qt::LeftButton);
        QCOMPARE(cleared.count(), 1);
        QCOMPARE(opened.count(), 0);
        // The clear icon sits inside the button, at its right end.
        QVERIFY(button.rect().contains(button.clearButton()->geometry()));

        // x = 20 lies near the left end, away from the icon, so this click opens; the cleared
        // count stays at 1 from before.
        QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(20, button.height() / 2));
        QCOMPARE(opened.count(), 1);
        QCOMPARE(cleared.count(), 1);
    }

    void countChangesResize() {
        FilterDrawerButton button(0);
        const int plain = button.sizeHint().width();
        button.setActiveCount(3);
        QVERIFY(button.sizeHint().width() > plain);
        button.setActiveCount(0);
        QCOMPARE(button.sizeHint().width(), plain);
        // The button was not shown here, so isVisible() would be false whatever the count;
        // isHidden() tells the icon's own state.
        QVERIFY(button.clearButton()->isHidden());
    }
};

QTEST_MAIN(TestFilterDrawerButton)
#include "TestFilterDrawerButton.moc"
