/*
 * Drives a filter drawer on a page window with clicks, keys and direct calls, then checks
 * geometry, visibility, signal counts and pictures. A drawer test builds its page on the stack,
 * sets the animation time to zero and calls open with the page, so that the outcome can be read
 * right after the call. The widgets go away with that page, and nothing passes from one test to
 * the next. Qt Test runs a slot once per row of the slot that has the same name plus _data.
 */
#include "core/widgets/AppButton.h"
#include "core/widgets/FilterChoiceRow.h"
#include "core/widgets/FilterDrawerActionFooter.h"
#include "core/widgets/FilterDrawerShell.h"

#include "DrawerChecks.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace kiv;

namespace {

// The page is held by value and the drawer and footer by plain pointers. No destructor deletes
// them: the drawer is created with the page as its last argument, and its parts are found by
// searching the page, so they end with the page.
struct DrawerPage {
    QWidget page;
    FilterDrawerShell* drawer;
    FilterDrawerActionFooter* footer;

    // The page gets its size before the drawer exists, as the geometry tests count on 1000 by 700.
    // It is shown here, but a test that needs the window on screen must still wait for its
    // exposure.
    DrawerPage() {
        page.resize(1000, 700);
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->addWidget(new QCheckBox(QStringLiteral("Electronics"), body));
        footer = new FilterDrawerActionFooter;
        drawer = new FilterDrawerShell(body, footer, QStringLiteral("Filters"), 320, &page);
        // animatedCloseFinishes overrides this with 20 ms. The other users of this struct check
        // visibility or geometry without waiting, which a running animation would upset.
        drawer->setAnimationDuration(0);
        page.show();
    }

    // Gives null when no descendant of the page has both this type and this object name. The scrim
    // test relies on that to see that the scrim is gone.
    template <typename T> T* find(const char* name) const {
        return page.findChild<T*>(QLatin1String(name));
    }
};

} // namespace

class TestFilterDrawerShell : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Choice rows stacked as a drawer stacks them, with no gap: a click anywhere on a row,
    // by the row's own geometry, chooses that row and no neighbour.
    void everyClickLandsOnItsChoice_data() {
        // A share of the row's height, cut to whole pixels. For a row 32 high, 0.05 gives y = 1
        // and 0.95 gives y = 30, so both stay inside the row, next to its neighbours.
        QTest::addColumn<double>("heightFraction");
        QTest::newRow("middle") << 0.5;
        QTest::newRow("near the top edge") << 0.05;
        QTest::newRow("near the bottom edge") << 0.95;
    }
    void everyClickLandsOnItsChoice() {
        QFETCH(double, heightFraction);
        QWidget page;
        page.resize(1000, 700);
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        // With no gap, a row whose clickable area reached past its edge would take a click meant
        // for the next one.
        column->setSpacing(0);
        // A QButtonGroup is exclusive by default, so after a click checkedButton names the single
        // chosen row.
        auto* group = new QButtonGroup(body);
        QList<QAbstractButton*> choices;
        for (const char* label : {"All", "In Stock", "Low Stock", "Out of Stock"}) {
            auto* row =
                new FilterRadioRow(QString::fromLatin1(label), QColor(0xF5, 0x9E, 0x0B), body);
            group->addButton(row);
            column->addWidget(row);
            choices.append(row);
        }
        // These rows stay out of the group and toggle one by one. The separate list lets the click
        // loop tell which of the two rules applies.
        QList<QPushButton*> categories;
        for (const char* label : {"Audio", "Computers", "Phones & Tablets"}) {
            auto* row = new QPushButton(QString::fromLatin1(label), body);
            row->setProperty("variant", QStringLiteral("text"));
            row->setCheckable(true);
            makeFilterChoiceRow(row);
            column->addWidget(row);
            categories.append(row);
            choices.append(row);
        }
        auto* drawer = new FilterDrawerShell(body, new FilterDrawerActionFooter,
                                             QStringLiteral("Filters"), 300, &page);
        drawer->setAnimationDuration(0);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        drawer->open(&page);
        // The click points are computed from laid-out sizes, so the loop must not start before the
        // drawer has its full width and the body has a height.
        QTRY_VERIFY(drawer->isVisible() && drawer->width() == 300 && body->height() > 0);

        for (QAbstractButton* choice : std::as_const(choices)) {
            // The least height a row may have; it also keeps the points near the edges apart from
            // the middle one.
            QVERIFY2(choice->height() >= 32, qPrintable(choice->text()));
            const bool wasChecked = choice->isChecked();
            // Far right of the label, where a plain radio button takes no click.
            const QPoint at(choice->width() * 3 / 4, int(choice->height() * heightFraction));
            // The press goes where a pointer at that spot of the drawer would land.
            QWidget* target = drawer->childAt(choice->mapTo(drawer, at));
            // childAt returns the innermost child at the point, so a label inside the row, or a
            // neighbour lying over it, fails here. Once target and choice are the same, the point
            // in the row's coordinates is also right for the click.
            QCOMPARE(target, choice);
            QTest::mouseClick(target, Qt::LeftButton, {}, at);
            // A category flips, from unchecked to checked here. A row of the group ends up checked
            // whatever it was before, so it is compared with the group's choice instead.
            if (categories.contains(qobject_cast<QPushButton*>(choice)))
                QCOMPARE(choice->isChecked(), !wasChecked);
            else
                QCOMPARE(group->checkedButton(), choice);
        }
    }

    // A body taller than the drawer scrolls; at its end its last row lies wholly in view, with
    // nothing of the drawer (footer, its shadow) over it, even with no margin under the row.
    void lastRowClearsTheFooter_data() {
        QTest::addColumn<int>("height");
        QTest::newRow("low window") << 420;
        QTest::newRow("800x700 window") << 632;
    }
    void lastRowClearsTheFooter() {
        QFETCH(int, height);
        QWidget page;
        page.resize(1000, height);
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        // The bottom margin is zero because a margin there would keep the last row clear of the
        // footer even if the scroll range fell short.
        column->setContentsMargins(20, 20, 20, 0);
        column->setSpacing(0);
        QCheckBox* last = nullptr;
        for (int i = 0; i < 16; ++i) {
            last = new FilterCheckRow(QStringLiteral("Choice %1").arg(i), {}, body);
            column->addWidget(last);
        }
        auto* drawer = new FilterDrawerShell(body, new FilterDrawerActionFooter,
                                             QStringLiteral("Filters"), 300, &page);
        drawer->setAnimationDuration(0);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        drawer->open(&page);
        // The drawer takes the page's height, and the scroll range checked next depends on it.
        QTRY_COMPARE(drawer->height(), height);
        auto* scroll = drawer->findChild<QScrollArea*>(QStringLiteral("filterDrawerBody"));
        // A maximum of 0 would mean that the rows fit without scrolling, and the check at the end
        // of the scroll would prove nothing.
        QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
        kiv::testing::checkLastRowClearsTheFooter(drawer, last);
    }

    // A chosen row looks unlike the same row not chosen.
    void chosenLooksDifferent() {
        QWidget page;
        auto* column = new QVBoxLayout(&page);
        auto* radio = new FilterRadioRow(QStringLiteral("Low Stock"), QColor(0xF5, 0x9E, 0x0B));
        auto* category = new QPushButton(QStringLiteral("Audio"));
        category->setProperty("variant", QStringLiteral("text"));
        category->setCheckable(true);
        makeFilterChoiceRow(category);
        column->addWidget(radio);
        column->addWidget(category);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // The casts give both entries one type, which the braced list needs for its element type
        // to be deduced.
        for (QAbstractButton* row :
             {static_cast<QAbstractButton*>(radio), static_cast<QAbstractButton*>(category)}) {
            // Set explicitly, so the first picture shows the unchosen look whatever state the row
            // starts in. The images are compared whole, and one differing pixel is enough.
            row->setChecked(false);
            const QImage off = row->grab().toImage();
            row->setChecked(true);
            const QImage on = row->grab().toImage();
            QVERIFY(off != on);
        }
    }

    void opensAtTheRightEdge() {
        DrawerPage p;
        QVERIFY(QTest::qWaitForWindowExposed(&p.page));
        QVERIFY(!p.drawer->isVisible());
        p.drawer->open(&p.page);
        QVERIFY(p.drawer->isOpen());
        QVERIFY(p.drawer->isVisible());
        // The left edge is 1000 - 320 = 680; after the resize below it is 900 - 320 = 580, with
        // the width still 320.
        QCOMPARE(p.drawer->geometry(), QRect(1000 - 320, 0, 320, 700));
        QCOMPARE(p.find<QLabel>("filterDrawerTitle")->text(), QStringLiteral("Filters"));
        QCOMPARE(p.find<QPushButton>("filterDrawerClearButton")->text(), QStringLiteral("Clear"));
        QCOMPARE(p.footer->applyButton()->text(), QStringLiteral("Apply Filters"));
        QCOMPARE(p.footer->clearButton()->text(), QStringLiteral("Clear All"));
        // The drawer follows the page's size.
        p.page.resize(900, 600);
        QCOMPARE(p.drawer->geometry(), QRect(900 - 320, 0, 320, 600));
    }

    void clearAndClearAllAreSeparate() {
        DrawerPage p;
        p.drawer->open(&p.page);
        // The spies are made after open and never cleared, so a count that stays at 1 after a
        // later click means that the click did not send that signal again.
        QSignalSpy shellClear(p.drawer, &FilterDrawerShell::clearClicked);
        QSignalSpy footerClear(p.footer, &FilterDrawerActionFooter::clearAllClicked);
        QSignalSpy apply(p.footer, &FilterDrawerActionFooter::applyClicked);

        QTest::mouseClick(p.find<QPushButton>("filterDrawerClearButton"), Qt::LeftButton);
        QCOMPARE(shellClear.count(), 1);
        QCOMPARE(footerClear.count(), 0);

        QTest::mouseClick(p.footer->clearButton(), Qt::LeftButton);
        QCOMPARE(footerClear.count(), 1);
        QCOMPARE(shellClear.count(), 1);

        QTest::mouseClick(p.footer->applyButton(), Qt::LeftButton);
        QCOMPARE(apply.count(), 1);
        // Applying leaves closing to the page.
        QVERIFY(p.drawer->isOpen());
    }

    void closing_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("close button") << "button";
        QTest::newRow("escape") << "escape";
        QTest::newRow("click on the page behind") << "scrim";
    }
    void closing() {
        QFETCH(QString, how);
        DrawerPage p;
        QVERIFY(QTest::qWaitForWindowExposed(&p.page));
        p.drawer->open(&p.page);
        QSignalSpy closed(p.drawer, &FilterDrawerShell::closed);
        if (how == QLatin1String("button"))
            QTest::mouseClick(p.find<QToolButton>("filterDrawerCloseButton"), Qt::LeftButton);
        else if (how == QLatin1String("escape"))
            QTest::keyClick(p.drawer, Qt::Key_Escape);
        else
            QTest::mouseClick(p.find<QWidget>("filterDrawerScrim"), Qt::LeftButton, {},
                              QPoint(100, 100));
        // Exactly one signal for each way of closing, and without a wait, as the animation time is
        // zero.
        QCOMPARE(closed.count(), 1);
        QVERIFY(!p.drawer->isOpen());
        QVERIFY(!p.drawer->isVisible());
        // The scrim is hidden rather than deleted on closing, so it can still be found by name
        // here.
        QVERIFY(!p.find<QWidget>("filterDrawerScrim")->isVisible());
        // It opens again.
        p.drawer->open(&p.page);
        QVERIFY(p.drawer->isVisible());
    }

    void animatedCloseFinishes() {
        DrawerPage p;
        QVERIFY(QTest::qWaitForWindowExposed(&p.page));
        p.drawer->setAnimationDuration(20);
        p.drawer->open(&p.page);
        // The spy must exist before closeDrawer, or a signal sent early would be missed. The wait
        // ends as soon as the signal comes; 2000 ms is just the limit.
        QSignalSpy closed(p.drawer, &FilterDrawerShell::closed);
        p.drawer->closeDrawer();
        QVERIFY(closed.wait(2000));
        QVERIFY(!p.drawer->isVisible());
    }

    void deletingTheDrawerRemovesTheScrim() {
        DrawerPage p;
        p.drawer->open(&p.page);
        QVERIFY(p.find<QWidget>("filterDrawerScrim"));
        // Deleting the drawer takes it off its parent's list of children, so the page does not
        // delete it a second time. The pointer must not be used after this.
        delete p.drawer;
        // Objects given to deleteLater go away when their deferred delete event is handled.
        // Sending those events here makes the next check independent of a running event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!p.find<QWidget>("filterDrawerScrim"));
    }
};

QTEST_MAIN(TestFilterDrawerShell)
#include "TestFilterDrawerShell.moc"
