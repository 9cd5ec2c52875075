/*
 * Puts a LazyCardList of plain labels into a real window and checks how many cards exist after
 * scrolling, refilling and tabbing. Both tests wait until the window is exposed and take
 * builtCount() as their starting number. Then one pushes the scroll bar and the other the keyboard
 * focus, and each compares the new count and the card found at an index.
 */
#include "features/warehouse/presentation/exceptions/LazyCardList.h"

#include <QLabel>
#include <QScrollBar>
#include <QTest>

using namespace kiv;

namespace {

QWidget* lazyTestCard(int index, QWidget* parent) {
    auto* card = new QLabel(QStringLiteral("Card %1").arg(index), parent);
    // The fixed height bounds the first batch: 600 pixels of window show at most eight cards of
    // 80, well under the 40 the test allows.
    card->setFixedHeight(80);
    card->setFocusPolicy(Qt::StrongFocus);
    return card;
}

} // namespace

class TestLazyCardList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A long list makes the first screens only, then follows the scrolling (and the keyboard
    // focus) to its end.
    void makesCardsAsTheyComeWithinReach() {
        QWidget window;
        window.resize(800, 600);
        auto* list = new LazyCardList(&window);
        list->resize(window.size());
        list->setCards(500, lazyTestCard);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const int first = list->builtCount();
        QVERIFY(first > 0);
        QVERIFY(first < 40);

        QScrollBar* bar = list->verticalScrollBar();
        // Cards made after a jump can move the maximum further down, so the jump is repeated; 2000
        // steps end the loop if the list stops growing.
        for (int step = 0; step < 2000 && list->builtCount() < 500; ++step) {
            bar->setValue(bar->maximum());
            QCoreApplication::processEvents();
        }
        QCOMPARE(list->builtCount(), 500);
        QCOMPARE(qobject_cast<QLabel*>(list->cardAt(499))->text(), QStringLiteral("Card 499"));

        // Replaced: the old cards go, the view starts at the top again.
        list->setCards(3, lazyTestCard);
        QCOMPARE(list->builtCount(), 3);
        QCOMPARE(bar->value(), 0);
        QVERIFY(!list->cardAt(3));
        list->setCards(0, {});
        QCOMPARE(list->builtCount(), 0);
    }

    void focusMovingDownMakesTheNextCards() {
        QWidget window;
        window.resize(800, 600);
        auto* list = new LazyCardList(&window);
        list->resize(window.size());
        list->setCards(200, lazyTestCard);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const int first = list->builtCount();
        list->cardAt(0)->setFocus(Qt::TabFocusReason);
        // From card 0, as many Tabs as there were cards lead to index first, which did not exist
        // at the start.
        for (int i = 0; i < first; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(list->builtCount() > first);
        QCOMPARE(QApplication::focusWidget(), list->cardAt(first));
    }
};

QTEST_MAIN(TestLazyCardList)
#include "TestLazyCardList.moc"
