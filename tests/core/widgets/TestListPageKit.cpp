/*
 * Checks the parts that list pages share: the choice of view from load state and row counts,
 * paging with a selection, the cache of query results, the frame that shows one view at a time,
 * and the notices for a failed load. The first three are tested as plain logic on made-up rows;
 * the others are shown in a window and judged by visibility, clicks and pictures. In the frame
 * tests the views are handed over first, then show picks one by its ListPageView value.
 */
#include "DropDownTestSupport.h"
#include "core/theme/AppTheme.h"
#include "core/theme/Contrast.h"
#include "core/theme/ThemeController.h"
#include "core/widgets/ListPageFrame.h"
#include "core/widgets/ListPageView.h"
#include "core/widgets/ListQueryCache.h"
#include "core/widgets/LoadErrorStrip.h"
#include "core/widgets/LoadFailureCard.h"
#include "core/widgets/PagedListState.h"
#include "core/widgets/TablePagination.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

using namespace kiv;
using namespace kiv::testing;

// Needed for the enum to be a test data column. It stands at global scope, as the macro
// specialises a Qt template.
Q_DECLARE_METATYPE(kiv::ListPageView)

namespace {

// The id is what paging and selection know a row by; the value is what the query filters on.
struct KitRow {
    QString id;
    int value = 0;
};

// Row i has the id "k" plus i and the value i, so expected results can be worked out by hand: of
// 10 rows, a minimum of 5 keeps k5 to k9. A count of 0 gives an empty list.
QList<KitRow> kitRows(int count) {
    QList<KitRow> list;
    list.reserve(count);
    for (int i = 0; i < count; ++i)
        list.append({QStringLiteral("k%1").arg(i), i});
    return list;
}

// Rows whose value is at least the minimum: a query as pages write them.
struct AtLeast {
    int minimum = 0;
    // Counts the calls of apply when set; null means no counting. The pointer is not owned, so the
    // counter must outlive the query.
    int* applied = nullptr;
    // The counter is left out of the comparison on purpose: two queries with the same minimum are
    // the same query, whoever counts them.
    bool operator==(const AtLeast& other) const { return minimum == other.minimum; }
    QList<KitRow> apply(const QList<KitRow>& rows) const {
        if (applied)
            ++*applied;
        QList<KitRow> out;
        for (const KitRow& row : rows)
            if (row.value >= minimum)
                out.append(row);
        return out;
    }
};

// What happens between the first render and the second one. It needs its own metatype declaration
// below, after the enum is complete.
enum class PagingChange { None, NextPage, PageSize, Search };

} // namespace

Q_DECLARE_METATYPE(PagingChange)

class TestListPageKit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Total counts the loaded rows and matching those that pass the search. Rows that match are
    // shown whatever the load is doing; the other views are for when there is nothing to show.
    void viewFor_data() {
        QTest::addColumn<bool>("loading");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("matching");
        QTest::addColumn<ListPageView>("view");
        QTest::newRow("first load") << true << false << 0 << 0 << ListPageView::Loading;
        QTest::newRow("reload keeps the rows") << true << false << 5 << 5 << ListPageView::Rows;
        // Rows are loaded but the search hides them, so the answer is Empty and not Loading, even
        // during a reload.
        QTest::newRow("reload, search matches none")
            << true << false << 5 << 0 << ListPageView::Empty;
        QTest::newRow("failed first load") << false << true << 0 << 0 << ListPageView::LoadFailed;
        QTest::newRow("failed reload keeps rows") << false << true << 5 << 3 << ListPageView::Rows;
        // The same counts as the "no match" row below, but here the last load failed, and that
        // outranks Empty.
        QTest::newRow("failed, nothing matches")
            << false << true << 5 << 0 << ListPageView::LoadFailed;
        QTest::newRow("loaded empty") << false << false << 0 << 0 << ListPageView::Empty;
        QTest::newRow("no match") << false << false << 5 << 0 << ListPageView::Empty;
        QTest::newRow("rows") << false << false << 5 << 2 << ListPageView::Rows;
        // Loading wins over a failure when both are set, so a retry shows as loading.
        QTest::newRow("loading and failed, no rows")
            << true << true << 0 << 0 << ListPageView::Loading;
    }
    void viewFor() {
        QFETCH(bool, loading);
        QFETCH(bool, failed);
        QFETCH(int, total);
        QFETCH(int, matching);
        QFETCH(ListPageView, view);
        QCOMPARE(listPageViewFor(loading, failed, total, matching), view);
    }

    // rows, page size and page before the change; after it, a render over `rowsAfter`.
    void paging_data() {
        // Page numbers start at 0, while pageCount is a count: 30 rows at 10 a page are pages 0 to
        // 2 with a count of 3.
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<int>("page");
        QTest::addColumn<PagingChange>("change");
        QTest::addColumn<int>("rowsAfter");
        QTest::addColumn<int>("pageShown");
        QTest::addColumn<int>("pageCount");
        QTest::addColumn<int>("rowsShown");
        // Without rows there is still one page, so index 0 stays in range.
        QTest::newRow("zero rows: one empty page")
            << 0 << 10 << 0 << PagingChange::None << 0 << 0 << 1 << 0;
        QTest::newRow("one row") << 1 << 10 << 0 << PagingChange::None << 1 << 0 << 1 << 1;
        QTest::newRow("exact pages") << 50 << 25 << 1 << PagingChange::None << 50 << 1 << 2 << 25;
        // 51 rows at 25 a page fill two pages and leave one row, so the count rounds up to 3 and
        // page 2 shows a single row.
        QTest::newRow("ceiling") << 51 << 25 << 2 << PagingChange::None << 51 << 2 << 3 << 1;
        QTest::newRow("next page") << 30 << 10 << 0 << PagingChange::NextPage << 30 << 1 << 3 << 10;
        QTest::newRow("next past the end stays on the last")
            << 30 << 10 << 2 << PagingChange::NextPage << 30 << 2 << 3 << 10;
        // 42 rows at 10 a page make 5 pages. Page 9 no longer exists, so the list falls back to
        // the last one, index 4, with 42 - 40 = 2 rows.
        QTest::newRow("shrink to the last page")
            << 100 << 10 << 9 << PagingChange::None << 42 << 4 << 5 << 2;
        QTest::newRow("shrink to nothing")
            << 100 << 10 << 9 << PagingChange::None << 0 << 0 << 1 << 0;
        QTest::newRow("page far past the end")
            << 30 << 10 << 1000000 << PagingChange::None << 30 << 2 << 3 << 10;
        // 300 rows at the new size of 25 make 12 pages. Page 7 would still exist, so the expected
        // 0 comes from a reset and not from the upper limit.
        QTest::newRow("page size goes back to the first page")
            << 300 << 10 << 7 << PagingChange::PageSize << 300 << 0 << 12 << 25;
        QTest::newRow("search goes back to the first page")
            << 300 << 10 << 7 << PagingChange::Search << 280 << 0 << 28 << 10;
        // Pages of 7, 7 and 6 rows. Page 5 is past the end and becomes page 2.
        QTest::newRow("size the pager does not offer")
            << 20 << 7 << 5 << PagingChange::None << 20 << 2 << 3 << 6;
        // A size of 0 must not reach the page arithmetic as it is: read as 1, three rows make
        // three pages.
        QTest::newRow("size of zero read as one")
            << 3 << 0 << 1 << PagingChange::None << 3 << 1 << 3 << 1;
        QTest::newRow("100,000 rows, last page")
            << 100000 << 100 << 999 << PagingChange::None << 100000 << 999 << 1000 << 100;
    }
    void paging() {
        QFETCH(int, rows);
        QFETCH(int, pageSize);
        QFETCH(int, page);
        QFETCH(PagingChange, change);
        QFETCH(int, rowsAfter);
        QFETCH(int, pageShown);
        QFETCH(int, pageCount);
        QFETCH(int, rowsShown);
        QObject owner;
        QList<KitRow> all = kitRows(rows);
        QList<KitRow> shown;
        PagedListState* list = nullptr;
        const auto idOf = [](const KitRow& row) { return row.id; };
        // The callback takes its page through the list pointer, which is captured by reference and
        // filled in after the constructor returns. It therefore must not run during construction.
        list = new PagedListState(
            pageSize, [&] { shown = list->takePage(all, idOf); }, &owner);
        list->setPage(page);
        // The rows are swapped without telling the list; it learns the new number when it next
        // takes a page.
        all = kitRows(rowsAfter);
        switch (change) {
        case PagingChange::None:
            // Setting the page it is already on must render again. Otherwise the rows that shrank
            // from 100 to 42 would go unnoticed.
            list->setPage(list->pageIndex());
            break;
        case PagingChange::NextPage:
            // No limit is applied here, so on the last page this asks for one too many and the
            // list has to hold it back.
            list->setPage(list->pageIndex() + 1);
            break;
        case PagingChange::PageSize:
            list->setRowsPerPage(25);
            break;
        case PagingChange::Search:
            // The reset comes before the rows are taken. In the other order page 7, which 280 rows
            // still have, would be shown instead of the first.
            list->resetPage();
            shown = list->takePage(all, idOf);
            break;
        }
        QCOMPARE(list->pageIndex(), pageShown);
        QCOMPARE(list->pageCount(), pageCount);
        // The size is cast because QCOMPARE wants both sides to have the same type, and Qt 6 lists
        // do not count in int.
        QCOMPARE(int(shown.size()), rowsShown);
        // Never an empty page while rows exist.
        QVERIFY(rowsAfter == 0 || !shown.isEmpty());
    }

    // Three rows are selected in both cases. While the search hides k1 and k21, one way of
    // counting still gives 3 and the other gives 1, for k22.
    void selectionIsKeptAcrossPagesAndSearches_data() {
        QTest::addColumn<SelectionCounting>("counting");
        QTest::addColumn<int>("countWhileHidden");
        QTest::newRow("every selected row") << SelectionCounting::EveryRow << 3;
        QTest::newRow("matching rows only") << SelectionCounting::MatchingRows << 1;
    }
    void selectionIsKeptAcrossPagesAndSearches() {
        QFETCH(SelectionCounting, counting);
        QFETCH(int, countWhileHidden);
        QObject owner;
        const QList<KitRow> all = kitRows(30);
        int minimum = 0;
        PagedListState* list = nullptr;
        const auto idOf = [](const KitRow& row) { return row.id; };
        // The callback reads the minimum by reference, so changing the variable and rendering
        // again acts as a new search.
        list = new PagedListState(
            10, [&] { list->takePage(AtLeast{minimum}.apply(all), idOf); }, &owner);
        list->setSelectionCounting(counting);
        // Selecting goes by id, so it works here before a page has been taken.
        list->setRowSelected(QStringLiteral("k1"), true);
        // With 10 rows a page, page 2 holds k20 to k29.
        list->setPage(2);
        list->setRowSelected(QStringLiteral("k25"), true);
        // Clears the rows of the page shown and no others: k25 is dropped, while k1 on the first
        // page stays selected.
        list->setPageSelected(false);
        list->setRowSelected(QStringLiteral("k21"), true);
        list->setRowSelected(QStringLiteral("k22"), true);
        QCOMPARE(list->selectedCount(), 3);
        // A search that hides k1 and k21: they stay selected.
        minimum = 22;
        list->resetPage();
        list->setPage(0);
        // The ids are kept in full under both ways of counting; the count alone depends on what
        // matches.
        QCOMPARE(list->selectedIds(), (QSet<QString>{QStringLiteral("k1"), QStringLiteral("k21"),
                                                     QStringLiteral("k22")}));
        QCOMPARE(list->selectedCount(), countWhileHidden);
        minimum = 0;
        list->setPage(0);
        // With the search lifted, both ways of counting agree again, without a new selection.
        QCOMPARE(list->selectedCount(), 3);
    }

    void queryCacheAppliesOncePerRowsAndQuery() {
        ListQueryCache<KitRow, AtLeast> cache;
        int applied = 0;
        QList<KitRow> rows = kitRows(10);
        QCOMPARE(cache.matching(rows, AtLeast{5, &applied}).size(), 5);
        // The same rows and an equal query: the stored answer is used and the counter stays at 1.
        QCOMPARE(cache.matching(rows, AtLeast{5, &applied}).size(), 5);
        QCOMPARE(applied, 1);
        // The query changed, so it is applied again; the values 8 and 9 pass.
        QCOMPARE(cache.matching(rows, AtLeast{8, &applied}).size(), 2);
        QCOMPARE(applied, 2);
        rows[9].value = 1; // detaches: new rows
        // The value 9 became 1, which leaves just the 8. An answer kept from before the edit would
        // still have size 2.
        QCOMPARE(cache.matching(rows, AtLeast{8, &applied}).size(), 1);
        QCOMPARE(applied, 3);
        // A list built anew has its 9 back, so it is neither the list seen last nor equal to it,
        // and the query is applied a fourth time.
        QCOMPARE(cache.matching(kitRows(10), AtLeast{8, &applied}).size(), 2);
        QCOMPARE(applied, 4);
    }

    void frameShowsOneViewAndThePagerWithRowsOnly() {
        auto* rows = new QLabel(QStringLiteral("rows"));
        rows->setObjectName(QStringLiteral("kitRows"));
        auto* empty = new QLabel(QStringLiteral("empty"));
        empty->setObjectName(QStringLiteral("kitEmpty"));
        int retries = 0;
        // The prefix gives the frame's parts their object names, such as kitLoading,
        // kitRetryButton and kitPager, by which the test finds them.
        ListPageFrame frame(ListPageNames::withPrefix(QStringLiteral("kit")), QStringLiteral("Kit"),
                            new QLabel(QStringLiteral("action")));
        frame.setLoadFailed(QStringLiteral("Unable to load."), [&] { ++retries; });
        frame.setEmptyView(empty);
        frame.setBody(rows);
        frame.show(ListPageView::Loading);
        // The frame's own show, which takes a view, hides the one inherited from QWidget, so the
        // window has to be shown by the qualified name.
        frame.QWidget::show();
        QVERIFY(frame.findChild<QWidget*>(QStringLiteral("kitLoading"))->isVisible());
        QVERIFY(!frame.pager()->isVisible());
        frame.show(ListPageView::LoadFailed);
        auto* retry = frame.findChild<QWidget*>(QStringLiteral("kitRetryButton"));
        QVERIFY(retry && retry->isVisible());
        QTest::mouseClick(retry, Qt::LeftButton);
        QCOMPARE(retries, 1);
        frame.show(ListPageView::Empty);
        QVERIFY(empty->isVisible());
        QVERIFY(!frame.pager()->isVisible());
        frame.show(ListPageView::Rows);
        QVERIFY(rows->isVisible());
        QVERIFY(frame.pager()->isVisible());
        QCOMPARE(frame.pager()->objectName(), QStringLiteral("kitPager"));
    }

    // The empty state drawn ahead while hidden (a page's idle warm-up) shows as one drawn when
    // it shows, light or dark, and showing it draws its icon no more.
    void emptyStateDrawnAheadLooksTheSame_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void emptyStateDrawnAheadLooksTheSame() {
        QFETCH(bool, dark);
        ThemeController theme(qApp);
        // With a transition running, the pictures could catch colours halfway between two themes.
        theme.setTransitionDuration(0);
        theme.apply(dark ? ThemeMode::Dark : ThemeMode::Light);
        QImage pictures[2];
        // A new frame for each round, so the round without warm-up cannot profit from an icon
        // already drawn. The flag also serves as the index: false is picture 0, true is picture 1.
        for (const bool ahead : {false, true}) {
            ListPageFrame frame(ListPageNames::withPrefix(QStringLiteral("kit")),
                                QStringLiteral("Kit"), nullptr);
            auto* empty = new EmptyStateView(QStringLiteral("warehouse-outlined"),
                                             QStringLiteral("No bins match the filters yet."));
            frame.setEmptyView(empty);
            frame.setBody(new QLabel(QStringLiteral("rows")));
            // Rows are shown first, so the empty view is still hidden when it is warmed up.
            frame.show(ListPageView::Rows);
            frame.resize(900, 600);
            frame.QWidget::show();
            QVERIFY(QTest::qWaitForWindowExposed(&frame));
            auto* icon = empty->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
            QVERIFY(icon);
            if (ahead) {
                // The size is taken from the stack of views and passed in, because a hidden view
                // need not have its final size yet.
                empty->warmUp(frame.views()->contentsRect().size());
                QVERIFY(!icon->pixmap().isNull());
            }
            // The key stays the same as long as the pixmap is not replaced or changed, so
            // comparing it after the view is shown tells whether the icon was drawn again.
            const qint64 drawn = icon->pixmap().cacheKey();
            frame.show(ListPageView::Empty);
            QVERIFY(empty->isVisible());
            if (ahead)
                QCOMPARE(icon->pixmap().cacheKey(), drawn);
            pictures[ahead] = frame.grab().toImage();
        }
        // Drawing ahead may save time but must not change a single pixel.
        QCOMPARE(pictures[1], pictures[0]);
    }

    // A table and a card grid of the same rows: the one chosen shows, also when chosen while
    // another view is shown, and only with rows.
    void frameShowsTheChosenBodyOfTwo() {
        auto* table = new QLabel(QStringLiteral("table"));
        auto* grid = new QLabel(QStringLiteral("grid"));
        auto* empty = new QLabel(QStringLiteral("empty"));
        ListPageFrame frame(ListPageNames::withPrefix(QStringLiteral("kit")), QStringLiteral("Kit"),
                            nullptr);
        frame.setEmptyView(empty);
        frame.setBody(table);
        frame.addAlternateBody(grid);
        frame.QWidget::show();
        frame.show(ListPageView::Rows);
        QVERIFY(table->isVisible());
        // While rows are shown, the choice takes effect at once.
        frame.showBody(grid);
        QVERIFY(grid->isVisible());
        QVERIFY(!table->isVisible());
        frame.show(ListPageView::Empty);
        // With Empty on show, the choice is just remembered: the empty view stays, and the table
        // appears when the frame goes back to Rows.
        frame.showBody(table);
        QVERIFY(empty->isVisible());
        QVERIFY(!frame.pager()->isVisible());
        frame.show(ListPageView::Rows);
        QVERIFY(table->isVisible());
        QVERIFY(frame.pager()->isVisible());
    }

    // A page that keeps its rows below a failed reload: the bar and the strip sit above the
    // card, which never shows the spinner or a load-failed view.
    void frameWithErrorStripKeepsTheCardAndHasNoPager() {
        auto* rows = new QLabel(QStringLiteral("rows"));
        auto* empty = new QLabel(QStringLiteral("empty"));
        int retries = 0;
        ListPageFrame frame({QStringLiteral("kitCard"), QStringLiteral("kitBar"), {}, {}, {}},
                            QStringLiteral("Kit"), new QLabel(QStringLiteral("action")), nullptr,
                            ListPagePager::None);
        // Without a pager the accessor gives null, so code for such a frame must not use it
        // unchecked.
        QVERIFY(!frame.pager());
        frame.setLoadErrorStrip(QStringLiteral("Kit could not be loaded"), [&] { ++retries; });
        frame.setEmptyView(empty);
        frame.setBody(rows);
        frame.QWidget::show();
        auto* bar = frame.findChild<QWidget*>(QStringLiteral("kitBar"));
        QVERIFY(bar);

        // The load status drives the bar and the strip, while show drives the card. They are
        // separate calls, so a page has to make both after a change.
        frame.showLoadStatus(true, std::nullopt);
        frame.show(listPageViewFor(true, false, 0, 0));
        QVERIFY(bar->isVisible());
        QVERIFY(!empty->isVisible()); // nothing loaded yet: no words saying there is nothing
        QVERIFY(!rows->isVisible());
        QVERIFY(!frame.errorStrip()->isVisible());

        frame.showLoadStatus(false, QStringLiteral("Offline"));
        // Failed, but with 3 rows still matching, this comes out as Rows, so the old rows stay
        // below the strip.
        frame.show(listPageViewFor(false, true, 3, 3));
        QVERIFY(!bar->isVisible());
        QVERIFY(rows->isVisible());
        QVERIFY(frame.errorStrip()->isVisible());
        QCOMPARE(frame.errorStrip()->error(), QStringLiteral("Offline"));
        QTest::mouseClick(frame.errorStrip()->retryButton(), Qt::LeftButton);
        QCOMPARE(retries, 1);

        // A failed load is no empty list: only the strip speaks.
        frame.show(listPageViewFor(false, true, 0, 0));
        QVERIFY(!empty->isVisible());
        QVERIFY(frame.errorStrip()->isVisible());
        // The error stays set while the retry runs, so the strip can remain, but its button is
        // disabled and cannot start a second load.
        frame.showLoadStatus(true, QStringLiteral("Offline"));
        QVERIFY(!frame.errorStrip()->retryButton()->isEnabled());

        // No error and no loading: now an empty list is a fact, and the words for it may appear.
        frame.showLoadStatus(false, std::nullopt);
        frame.show(listPageViewFor(false, false, 0, 0));
        QVERIFY(empty->isVisible());
    }

    // The kit's failure notices: the page's title is the headline, the service's text sits
    // under it in smaller type, both on the theme's error container and readable there.
    void failureNoticesShowTitleOverMessage_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("card");
        for (const bool dark : {false, true}) {
            QTest::addRow("strip, %s", dark ? "dark" : "light") << dark << false;
            QTest::addRow("card, %s", dark ? "dark" : "light") << dark << true;
        }
    }
    void failureNoticesShowTitleOverMessage() {
        QFETCH(bool, dark);
        QFETCH(bool, card);
        // Set before the notice is made, so that it is built in the colours it is compared with.
        InstalledTheme theme(dark ? ThemeMode::Dark : ThemeMode::Light);
        const QString title = QStringLiteral("Suppliers could not be loaded");
        const QString message = QStringLiteral("The service is resting.");
        int retries = 0;
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        QWidget* notice = nullptr;
        // Filled from the notice itself in either branch; from there on, one set of checks serves
        // both kinds.
        QColor fill;
        if (card) {
            auto* failure = new LoadFailureCard(QStringLiteral("kit"), title, [&] { ++retries; });
            failure->setMessage(message);
            fill = failure->backgroundColor();
            notice = failure;
        } else {
            auto* strip = new LoadErrorStrip(title, [&] { ++retries; });
            strip->setError(message);
            QCOMPARE(strip->title(), title);
            QCOMPARE(strip->error(), message);
            fill = strip->backgroundColor();
            notice = strip;
        }
        column->addWidget(notice);
        window.resize(700, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // The expected colours come from the theme for this mode, not from the notice, so the
        // comparison has an independent side.
        const AppTheme look = AppTheme::forMode(dark ? ThemeMode::Dark : ThemeMode::Light);
        QCOMPARE(fill, look.colorScheme.errorContainer);
        QLabel* headline = nullptr;
        QLabel* below = nullptr;
        // The labels are recognised by their text. If one is missing, its pointer stays null and
        // the check after the loop fails before it is used.
        for (QLabel* label : notice->findChildren<QLabel*>()) {
            if (label->text() == title)
                headline = label;
            else if (label->text() == message)
                below = label;
        }
        QVERIFY(headline && below);
        QVERIFY(headline->isVisible() && below->isVisible());
        QVERIFY(headline->y() < below->y());
        // Either a larger or a heavier headline will do. QFontInfo gives the size really used,
        // also where the font was set in points.
        QVERIFY(QFontInfo(headline->font()).pixelSize() > QFontInfo(below->font()).pixelSize() ||
                headline->font().weight() > below->font().weight());
        for (QLabel* label : {headline, below}) {
            const QColor ink = label->palette().color(QPalette::WindowText);
            QCOMPARE(ink, look.colorScheme.onErrorContainer);
            // Matching the theme's colour is not enough by itself: the pair must also reach the
            // contrast limit in both themes.
            QVERIFY(contrastRatio(ink, fill) >= readableContrast);
        }
        // The fill is what a user sees behind the texts.
        const QImage shot = notice->grab().toImage();
        // Samples a point 3 pixels below the top edge at half the width, where the fill must show
        // bare, so a label or border there would fail the check.
        QCOMPARE(QColor(shot.pixel(notice->width() / 2, 3)), fill);
        auto* retry = notice->findChild<QPushButton*>();
        // Looked up by type alone, so it works for card and strip alike.
        QVERIFY(retry);
        QTest::mouseClick(retry, Qt::LeftButton);
        QCOMPARE(retries, 1);
    }
};

QTEST_MAIN(TestListPageKit)
#include "TestListPageKit.moc"
