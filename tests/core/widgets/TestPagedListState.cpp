/*
 * Tests the state of a paged list in a working setting: a small page with a table and a pager,
 * both bound to one PagedListState. A change of page or of page size makes the state call back
 * into Page::render, which takes the current rows from the state, hands them to the table and then
 * has the state bring table and pager up to date. Each test builds its own Page, changes the page,
 * the selection or the rows, and compares the state with what the widgets then show.
 */
#include "core/widgets/PagedListState.h"
#include "core/widgets/StickyResizableTable.h"
#include "core/widgets/TablePagination.h"

#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace kiv;

namespace {

struct Row {
    QString id;
};

QString rowId(const Row& row) {
    return row.id;
}

QList<Row> rows(int count) {
    QList<Row> list;
    for (int i = 0; i < count; ++i)
        list.append({QStringLiteral("r%1").arg(i)});
    return list;
}

// A list page in miniature: the rows, a table, a pager and the state wired between them.
struct Page {
    QList<Row> all;
    // Parent of the table, the pager and the state, and so their owner. It is declared before the
    // two widgets because their initialisers pass its address.
    QWidget host;
    StickyResizableTable<Row>* table = new StickyResizableTable<Row>(
        {{QStringLiteral("Id"), 120, 80, 200, 1, Qt::AlignLeft, Qt::AlignLeft,
          [](const Row& row) { return TableCell(row.id); }},
         {QStringLiteral("Actions"), 72, 56, 140, 0, Qt::AlignCenter, Qt::AlignCenter,
          [](const Row& row) {
              // The id is copied into the lambda, as the row passed by reference may be gone when
              // the table asks for the widget.
              return TableCell::widget(
                  [id = row.id](QWidget* parent) -> QWidget* {
                      auto* button = new QToolButton(parent);
                      auto* menu = new QMenu(button);
                      // The id in the menu's name lets a test tell which row's menu opened.
                      menu->setObjectName(QStringLiteral("menu ") + id);
                      menu->addAction(QStringLiteral("Edit"));
                      button->setMenu(menu);
                      button->setPopupMode(QToolButton::InstantPopup);
                      return button;
                  },
                  QStringLiteral("Actions"));
          }}},
        &host);
    TablePagination* pager = new TablePagination(&host);
    PagedListState* list = nullptr;
    int renders = 0;
    // Page numbers read from the pager inside the follow-up callback, which show whether the
    // render had already happened by then.
    QList<int> pageSeenAfterChoice;

    Page(int count, int rowsPerPage)
        : all(rows(count)) {
        table->setSelectable(true);
        // Assigned before the first render(), which dereferences list. Both widgets are bound by
        // then too, so their first contents come by the same path as later ones.
        list = new PagedListState(
            rowsPerPage, [this] { render(); }, &host);
        list->bindTable(table, rowId);
        list->bindPager(pager, [this] { pageSeenAfterChoice << pager->currentPage(); });
        render();
    }

    void render() {
        ++renders;
        // takePage() goes first because it settles the page index against the row count: index 2
        // with 12 rows at 10 a page becomes 1. showOn() then shows that result.
        table->setRows(list->takePage(all, rowId));
        list->showOn(table, pager);
    }

    QStringList shownIds() const {
        QStringList ids;
        for (const Row& row : table->rows())
            ids << row.id;
        return ids;
    }

    void checkHeader(bool on) {
        QCheckBox* box = table->selectAllCheckBox();
        // click() toggles, so the box has to start in the opposite state to end up as asked.
        QVERIFY(box->isChecked() != on);
        box->click();
    }
};

} // namespace

class TestPagedListState : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void headerCheckboxActsOnThePageShownOnly() {
        Page page(25, 10);
        page.list->setPage(1);
        QCOMPARE(page.shownIds().first(), QStringLiteral("r10"));
        page.checkHeader(true);
        QCOMPARE(page.list->selectedIds().size(), 10);
        QVERIFY(page.table->allSelected());
        QCOMPARE(page.pager->selectedCount(), 10);

        page.list->setPage(0);
        QVERIFY(!page.table->allSelected());
        // One selected row on another page, which clearing page 1 has to leave alone.
        page.list->setRowSelected(QStringLiteral("r0"), true);
        page.list->setPage(1);
        page.checkHeader(false); // only r10..r19 go
        QCOMPARE(page.list->selectedIds(), QSet<QString>{QStringLiteral("r0")});

        // The last page holds 5 rows; its header box follows them, not the page before.
        page.list->setPage(2);
        page.checkHeader(true);
        // Five ids from r20 to r24, and r0 from before.
        QCOMPARE(page.list->selectedIds().size(), 6);
        QVERIFY(page.list->selectedIds().contains(QStringLiteral("r24")));
        QVERIFY(!page.list->selectedIds().contains(QStringLiteral("r19")));
    }

    void pagerChoicesRenderBeforeTheFollowUp_data() {
        QTest::addColumn<bool>("sizeChoice");
        QTest::addColumn<int>("expectedPage");
        QTest::addColumn<int>("expectedRowsPerPage");
        QTest::newRow("next page") << false << 2 << 10;
        // A new page size starts again at page 0, while the next button goes from 1 to 2.
        QTest::newRow("another page size") << true << 0 << 25;
    }
    void pagerChoicesRenderBeforeTheFollowUp() {
        QFETCH(bool, sizeChoice);
        QFETCH(int, expectedPage);
        QFETCH(int, expectedRowsPerPage);
        Page page(45, 10);
        page.list->setPage(1);
        const int before = page.renders;
        if (sizeChoice)
            Q_EMIT page.pager->pageSizeChanged(25);
        else
            page.pager->findChild<QToolButton*>(QStringLiteral("nextPageButton"))->click();
        QCOMPARE(page.list->pageIndex(), expectedPage);
        QCOMPARE(page.list->rowsPerPage(), expectedRowsPerPage);
        // Exactly one render for a choice, so the state and the pager do not set each other off
        // again.
        QCOMPARE(page.renders, before + 1);
        // The follow-up (moving the table to the top) sees the page already rendered.
        QCOMPARE(page.pageSeenAfterChoice, QList<int>{expectedPage});
    }

    void menuKeyOpensTheCurrentRowsMenu_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
        QTest::newRow("shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    }
    void menuKeyOpensTheCurrentRowsMenu() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        Page page(5, 10);
        page.table->resize(400, 400);
        page.host.resize(400, 400);
        page.host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page.host));
        page.table->setFocus();
        page.table->setCurrentIndex(page.table->model()->index(2, 0));
        QString opened;
        // Queued before the key is sent, because opened is compared as soon as keyClick() returns.
        // The lambda therefore has to run while the menu is open, and closing the menu lets the
        // key press finish.
        QTimer::singleShot(0, &page.host, [&opened] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                opened = menu->objectName();
                menu->close();
            }
        });
        QTest::keyClick(page.table, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(opened, QStringLiteral("menu r2"));
    }

    void shrinkingListFallsToItsLastPageAndKeepsStaleSelections() {
        Page page(30, 10);
        page.list->setRowSelected(QStringLiteral("r25"), true);
        page.list->setPage(2);
        page.all = rows(12);
        page.render();
        // 12 rows at 10 a page make two pages, so index 2 no longer exists.
        QCOMPARE(page.list->pageIndex(), 1);
        QCOMPARE(page.shownIds(), (QStringList{QStringLiteral("r10"), QStringLiteral("r11")}));
        QCOMPARE(page.pager->pageText(), QStringLiteral("Page 2 of 2"));
        QCOMPARE(page.pager->selectedCount(), 1); // r25 is gone from the list, not from the set
        page.all.clear();
        page.render();
        QCOMPARE(page.list->pageIndex(), 0);
        // An empty list still has one page, and having no rows does not count as all selected.
        QCOMPARE(page.list->pageCount(), 1);
        QVERIFY(!page.table->allSelected());
    }
};

QTEST_MAIN(TestPagedListState)
#include "TestPagedListState.moc"
