/*
 * Drives the pagination bar with real clicks and keys and checks what it shows and what it
 * signals. The bar only displays the state it is given and reports requests; its owner must apply
 * a request and call setState again. Some tests therefore use the bar alone, to show that it does
 * not move by itself, while others wrap it in a small owner that closes the loop from signal to
 * paging value and back to the bar. The remaining tests cover the fixed choice of page sizes and
 * the selection count.
 */
#include "DropDownTestSupport.h"
#include "core/widgets/SelectionStatusIndicator.h"
#include "core/widgets/TablePagination.h"
#include "core/widgets/TablePaging.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace kiv;

namespace {

// A shown bar with access to its inner controls. They are found by object name, so renaming one in
// the widget makes its getter return null here.
struct Bar {
    TablePagination pager;
    QComboBox* sizeBox() const {
        return pager.findChild<QComboBox*>(QStringLiteral("pageSizeBox"));
    }
    QLabel* pageLabel() const { return pager.findChild<QLabel*>(QStringLiteral("pageLabel")); }
    QToolButton* previous() const {
        return pager.findChild<QToolButton*>(QStringLiteral("previousPageButton"));
    }
    QToolButton* next() const {
        return pager.findChild<QToolButton*>(QStringLiteral("nextPageButton"));
    }
    SelectionStatusIndicator* selection() const {
        return pager.findChild<SelectionStatusIndicator*>(
            QStringLiteral("selectionStatusIndicator"));
    }
    // Children count as visible only when their window is shown, which the selection test relies
    // on, and the clicks and keys need a shown widget too.
    Bar() { pager.show(); }
};

// What a list page does with the bar: it owns the paging and feeds it back.
struct PagedList {
    Bar bar;
    int rows;
    TablePaging paging;

    // The connections capture this, so a PagedList must stay where it was built and must not be
    // copied.
    explicit PagedList(int rowCount)
        : rows(rowCount) {
        QObject::connect(&bar.pager, &TablePagination::pageChanged, &bar.pager, [this](int page) {
            paging = paging.withPage(page);
            rebuild();
        });
        QObject::connect(&bar.pager, &TablePagination::pageSizeChanged, &bar.pager,
                         [this](int size) {
                             paging = paging.withPageSize(size);
                             rebuild();
                         });
        // Gives the bar its first state: 95 rows at the default size of 10 show as page 1 of 10.
        rebuild();
    }
    void rebuild() {
        // The clamp comes before setState, so the bar is not given an index past the last page
        // after the rows shrink.
        paging = paging.clampedTo(rows);
        bar.pager.setState(paging.pageIndex(), paging.pageCount(rows), paging.pageSize(), 0);
    }
};

} // namespace

class TestTablePagination : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pageTextAndArrows_data() {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("previous");
        QTest::addColumn<bool>("next");
        // The index counts from 0 and the text from 1. With no pages at all the text falls back to
        // 0 of 0 instead of 1 of 0.
        QTest::newRow("empty list") << 0 << 0 << "Page 0 of 0" << false << false;
        QTest::newRow("single page") << 0 << 1 << "Page 1 of 1" << false << false;
        QTest::newRow("first of three") << 0 << 3 << "Page 1 of 3" << false << true;
        QTest::newRow("middle of three") << 1 << 3 << "Page 2 of 3" << true << true;
        QTest::newRow("last of three") << 2 << 3 << "Page 3 of 3" << true << false;
    }
    void pageTextAndArrows() {
        QFETCH(int, current);
        QFETCH(int, total);
        QFETCH(QString, text);
        QFETCH(bool, previous);
        QFETCH(bool, next);
        Bar bar;
        bar.pager.setState(current, total, 10, 0);
        QCOMPARE(bar.pageLabel()->text(), text);
        QCOMPARE(bar.previous()->isEnabled(), previous);
        QCOMPARE(bar.next()->isEnabled(), next);
        QCOMPARE(bar.previous()->toolTip(), QStringLiteral("Previous page"));
        QCOMPARE(bar.next()->toolTip(), QStringLiteral("Next page"));
    }

    void arrowsReportTheNeighbourPageOnly() {
        Bar bar;
        // Index 1 of 3 has a neighbour on both sides. With no owner to apply the first click, the
        // second is still counted from index 1, so the signals carry 2 and then 0, not 2 and then
        // 1.
        bar.pager.setState(1, 3, 10, 0);
        QSignalSpy pages(&bar.pager, &TablePagination::pageChanged);
        QTest::mouseClick(bar.next(), Qt::LeftButton);
        QTest::mouseClick(bar.previous(), Qt::LeftButton);
        QCOMPARE(pages.count(), 2);
        QCOMPARE(pages.at(0).first().toInt(), 2);
        QCOMPARE(pages.at(1).first().toInt(), 0);
        // The bar never moves itself.
        QCOMPARE(bar.pager.currentPage(), 1);
        QCOMPARE(bar.pageLabel()->text(), QStringLiteral("Page 2 of 3"));
    }

    void selectedCount() {
        Bar bar;
        bar.pager.setState(0, 1, 10, 0);
        // A count of 0 hides the indicator altogether instead of showing "0 selected".
        QVERIFY(!bar.selection()->isVisible());
        bar.pager.setState(0, 1, 10, 3);
        QVERIFY(bar.selection()->isVisible());
        QCOMPARE(bar.selection()->text(), QStringLiteral("3 selected"));
    }

    void offersTheFourSizes() {
        Bar bar;
        QStringList shown;
        for (int i = 0; i < bar.sizeBox()->count(); ++i)
            shown << bar.sizeBox()->itemText(i);
        QCOMPARE(shown, (QStringList{"10", "25", "50", "100"}));
    }

    void offersTheFourSizesWhateverSizeIsSet_data() {
        QTest::addColumn<QList<int>>("sizes");
        QTest::newRow("one of the four") << QList<int>{50};
        QTest::newRow("another size") << QList<int>{30};
        QTest::newRow("several other sizes in turn") << QList<int>{7, 250, 30};
        QTest::newRow("another size, then back") << QList<int>{30, 25};
    }
    void offersTheFourSizesWhateverSizeIsSet() {
        QFETCH(QList<int>, sizes);
        Bar bar;
        // Only the last size counts for the text: 7, 250, 30 must leave 30 showing. A size outside
        // the four must not be added to the list, so it appears as the placeholder with no current
        // item.
        for (const int size : sizes)
            bar.pager.setState(0, 3, size, 0);
        QStringList offered;
        for (int i = 0; i < bar.sizeBox()->count(); ++i)
            offered << bar.sizeBox()->itemText(i);
        QCOMPARE(offered, (QStringList{"10", "25", "50", "100"}));
        QCOMPARE(bar.pager.pageSizeOptions(), (QList<int>{10, 25, 50, 100}));
        // The box still shows the size the screen set.
        QCOMPARE(bar.sizeBox()->currentText().isEmpty() ? bar.sizeBox()->placeholderText()
                                                        : bar.sizeBox()->currentText(),
                 QString::number(sizes.last()));
    }

    void openListShowsEverySize_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void openListShowsEverySize() {
        QFETCH(bool, dark);
        // Installed before the bar is built, so the box and its list are created under the theme
        // being tested.
        testing::InstalledTheme theme(dark ? ThemeMode::Dark : ThemeMode::Light);
        Bar bar;
        QVERIFY(QTest::qWaitForWindowExposed(&bar.pager));
        // The getter returns a plain QComboBox; the cast gives null if the bar stops using
        // AppComboBox, and the next check then fails clearly.
        auto* box = qobject_cast<AppComboBox*>(bar.sizeBox());
        QVERIFY(box);
        testing::verifyOpenListShowsItsChoices(box);
    }

    void pickingASizeGoesBackToTheFirstPage() {
        // 95 rows at 10 a page make 10 pages, the last with 5 rows. Two clicks lead from index 0
        // to index 2.
        PagedList list(95);
        QTest::mouseClick(list.bar.next(), Qt::LeftButton);
        QTest::mouseClick(list.bar.next(), Qt::LeftButton);
        QCOMPARE(list.bar.pageLabel()->text(), QStringLiteral("Page 3 of 10"));

        QSignalSpy sizes(&list.bar.pager, &TablePagination::pageSizeChanged);
        list.bar.sizeBox()->setFocus();
        // Down picks the next size, as choosing it from the list does.
        QTest::keyClick(list.bar.sizeBox(), Qt::Key_Down);
        // The owner calls setState while this signal is being handled. A count of 1 shows that
        // applying the new size does not signal again. 95 rows at 25 a page make 4 pages, and the
        // index falls from 2 back to 0.
        QCOMPARE(sizes.count(), 1);
        QCOMPARE(sizes.first().first().toInt(), 25);
        QCOMPARE(list.bar.sizeBox()->currentText(), QStringLiteral("25"));
        QCOMPARE(list.bar.pageLabel()->text(), QStringLiteral("Page 1 of 4"));
    }

    void rowCountShrinkingClampsThePage() {
        // 45 rows make 5 pages, so four clicks reach the last one, index 4.
        PagedList list(45);
        for (int i = 0; i < 4; ++i)
            QTest::mouseClick(list.bar.next(), Qt::LeftButton);
        QCOMPARE(list.bar.pageLabel()->text(), QStringLiteral("Page 5 of 5"));
        QVERIFY(!list.bar.next()->isEnabled());
        // 12 rows make 2 pages, so index 4 falls to 1.
        list.rows = 12;
        list.rebuild();
        QCOMPARE(list.bar.pageLabel()->text(), QStringLiteral("Page 2 of 2"));
        // Paging counts an empty list as one page, so this owner shows 1 of 1. The bar shows 0 of
        // 0 only when it is given a total of 0.
        list.rows = 0;
        list.rebuild();
        QCOMPARE(list.bar.pageLabel()->text(), QStringLiteral("Page 1 of 1"));
        QVERIFY(!list.bar.previous()->isEnabled());
        QVERIFY(!list.bar.next()->isEnabled());
    }

    void sizeBoxShowsTheScreensSizeUntilItChanges() {
        Bar bar;
        bar.pager.setState(0, 5, 10, 0);
        // The spy only records. Nothing calls setState in answer, so the bar itself must put the
        // box back to 10 after reporting the choice.
        QSignalSpy sizes(&bar.pager, &TablePagination::pageSizeChanged);
        bar.sizeBox()->setFocus();
        QTest::keyClick(bar.sizeBox(), Qt::Key_Down);
        QCOMPARE(sizes.count(), 1);
        // Nobody applied the choice, so the box still shows 10.
        QCOMPARE(bar.sizeBox()->currentText(), QStringLiteral("10"));
    }
};

QTEST_MAIN(TestTablePagination)
#include "TestTablePagination.moc"
