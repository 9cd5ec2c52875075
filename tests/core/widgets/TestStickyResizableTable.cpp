/*
 * Tests a table with a checkbox column beside its body and columns that share spare width, give
 * way or scroll as the window changes. Many tests go through Screen, which keeps rows, page and
 * selection outside the table: a click reaches its callbacks, these replace the selection, and
 * rebuild() hands the rows and the header box's state back. Other tests build a table directly
 * because they need columns of their own, such as pinned ones, widgets in cells or painted chips.
 * Geometry is read after the table is shown, when the layout has its final size.
 */
#include "core/widgets/PageSelection.h"
#include "core/widgets/ReadOnlyReportTable.h"
#include "core/widgets/RowMenuButton.h"
#include "core/widgets/StickyResizableTable.h"
#include "core/widgets/StickySelectionColumn.h"
#include "core/widgets/StickyTableColors.h"
#include "core/widgets/StickyTableDelegate.h"
#include "core/widgets/StickyTableHeader.h"
#include "core/widgets/StockIndicator.h"
#include "core/widgets/TablePaging.h"
#include "core/widgets/TintedBadge.h"
#include "core/widgets/WidgetTheme.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

using namespace kiv;

namespace {

struct Item {
    QString id;
    QString name;
    int quantity = 0;
};

// Id, name and quantity follow the index: items(3, 10) gives i10, i11 and i12 with quantities 10
// to 12. A different start gives rows of the same count with other content.
QList<Item> items(int count, int from = 0) {
    QList<Item> list;
    for (int i = from; i < from + count; ++i)
        list.append({QStringLiteral("i%1").arg(i), QStringLiteral("Item %1").arg(i), i});
    return list;
}

using Column = StickyTableColumn<Item>;

// The four numbers of a column are its own width, its minimum, its maximum and its share of spare
// width. With 52 pixels for the checkboxes, the own widths need 52 + 250 + 170 + 126 = 598 and the
// minimums 52 + 180 + 72 + 72 = 376. The shares add up to 1. Many expected numbers below rest on
// these sums, so a change here moves them.
QList<Column> threeColumns() {
    return {
        Column{QStringLiteral("Product"), 250, 180, 380, 0.45, Qt::AlignLeft | Qt::AlignVCenter,
               Qt::AlignLeft | Qt::AlignVCenter,
               [](const Item& item) { return TableCell(item.name); }},
        Column{QStringLiteral("SKU"), 170, 72, 210, 0.25, Qt::AlignLeft | Qt::AlignVCenter,
               Qt::AlignLeft | Qt::AlignVCenter,
               [](const Item& item) {
                   return TableCell::lines(item.id, CellTextStyle().withWeight(600), item.name, {});
               }},
        Column{QStringLiteral("Qty"), 126, 72, 220, 0.3, Qt::AlignCenter, Qt::AlignCenter,
               [](const Item& item) { return TableCell(QString::number(item.quantity)); }},
    };
}

// A name, three fixed middle columns and a row button: 52 + 250 + 600 + 80 pixels.
QList<Column> columnsWithActions(qreal nameWidth = 250) {
    // Width, minimum and maximum are equal and the share is 0, so these columns keep one size and
    // their positions can be worked out by hand.
    const auto fixed = [](const QString& label, qreal width) {
        return Column{label,
                      width,
                      width,
                      width,
                      0,
                      Qt::AlignLeft | Qt::AlignVCenter,
                      Qt::AlignLeft | Qt::AlignVCenter,
                      [](const Item& item) { return TableCell(item.id); }};
    };
    QList<Column> columns{Column{QStringLiteral("Product"), nameWidth, 180, 600, 0,
                                 Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignLeft | Qt::AlignVCenter,
                                 [](const Item& item) { return TableCell(item.name); }},
                          fixed(QStringLiteral("SKU"), 200), fixed(QStringLiteral("Bin"), 200),
                          fixed(QStringLiteral("Zone"), 200)};
    Column actions{QStringLiteral("Actions"),
                   80,
                   80,
                   80,
                   0,
                   Qt::AlignCenter,
                   Qt::AlignCenter,
                   [](const Item& item) {
                       // The name is copied, since the factory may run after the item reference
                       // has ended.
                       return TableCell::widget([name = item.name](QWidget* parent) {
                           auto* button = new QPushButton(QStringLiteral("Open"), parent);
                           button->setObjectName(QStringLiteral("open ") + name);
                           return static_cast<QWidget*>(button);
                       });
                   }};
    // Pins this column to the right edge. The first column carries no such flag; the table pins it
    // when this one is pinned and there is room for both.
    actions.pinnedAtEnd = true;
    columns.append(actions);
    return columns;
}

// A table the way a list page holds one: rows of the current page, the selection by id.
struct Screen {
    QList<Item> all;
    // A plain value: withPage() and clampedTo() return a new paging, which has to be assigned back
    // to take effect.
    TablePaging paging;
    // Ids from all pages, so a selection outlives a change of page or of rows.
    QSet<QString> selected;
    StickyResizableTable<Item> table{threeColumns()};
    // Counts the single-row callbacks, which tells a key that was ignored from one that was
    // reported.
    int selectCalls = 0;

    explicit Screen(int rowCount, int pageSize = 10)
        : all(items(rowCount))
        , paging(0, pageSize) {
        table.setHeaderHeight(56);
        table.setRowHeight(48);
        // The callbacks hold this, so a Screen has to stay at one address. They are set before
        // rebuild() gives the table its first rows.
        table.setIsSelected([this](const Item& item) { return selected.contains(item.id); });
        table.setOnSelect([this](const Item& item, bool on) {
            ++selectCalls;
            // The set is replaced and the table filled again, so what the boxes show comes from
            // selected and not from the click itself.
            selected = PageSelection::withRow(selected, item.id, on);
            rebuild();
        });
        table.setOnSelectAll([this](bool on) {
            selected = PageSelection::withPage(selected, pageIds(), on);
            rebuild();
        });
        rebuild();
    }

    QStringList pageIds() const {
        QStringList ids;
        for (const auto& item : paging.rowsOf(all))
            ids << item.id;
        return ids;
    }

    void rebuild() {
        // Clamping comes first because rowsOf() and pageIds() both read paging, and after the list
        // has shrunk the old index may lie past its end. The header's state comes last and is
        // worked out from the same page's ids.
        paging = paging.clampedTo(int(all.size()));
        table.setRows(paging.rowsOf(all));
        table.setAllSelected(PageSelection::allSelected(pageIds(), selected));
    }

    void show(int width, int height) {
        table.resize(width, height);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
    }

    QList<int> sectionSizes() const {
        QList<int> sizes;
        for (int i = 0; i < table.header()->count(); ++i)
            sizes << table.header()->sectionSize(i);
        return sizes;
    }

    // Reads the check state through the model's vertical header, where the table publishes the
    // selection of a row.
    bool rowChecked(int row) const {
        return table.model()->headerData(row, Qt::Vertical, Qt::CheckStateRole).toInt() ==
               Qt::Checked;
    }
};

} // namespace

class TestStickyResizableTable : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A page that takes the table made ahead, also one made before the look changed, shows
    // what a table of its own would: the same column widths and the same pixels. A second
    // page, without a spare, makes its own.
    void aSpareTableShowsAsAFreshOne_data() {
        QTest::addColumn<bool>("restyled");
        QTest::newRow("same look") << false;
        QTest::newRow("look changed meanwhile") << true;
    }
    void aSpareTableShowsAsAFreshOne() {
        QFETCH(bool, restyled);
        // Runs on each way out, also when a failed comparison returns early, so the style does not
        // reach later tests. Being declared before the pages, it runs after they are destroyed.
        const auto restore = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        qApp->setStyleSheet(QStringLiteral("QHeaderView::section { padding: 4px 6px; }"));
        const int windows = int(QApplication::topLevelWidgets().size());
        SpareTable<Item>::prepare();
        SpareTable<Item>::prepare(); // one is kept, not two
        // The spare has no parent yet, so it counts as one top-level widget.
        QCOMPARE(int(QApplication::topLevelWidgets().size()), windows + 1);
        if (restyled)
            qApp->setStyleSheet(
                QStringLiteral("QHeaderView::section { padding: 10px 18px; font-weight: 700; }"
                               "QScrollBar:horizontal { height: 14px; }"));

        QWidget pages[2];
        StickyResizableTable<Item>* tables[2] = {
            SpareTable<Item>::take(threeColumns(), &pages[0]),
            new StickyResizableTable<Item>(threeColumns(), &pages[1])};
        // The two pages joined the top-level widgets and the spare left them by becoming a child
        // of the first: windows + 1 + 2 - 1.
        QCOMPARE(int(QApplication::topLevelWidgets().size()), windows + 2);
        QImage pictures[2];
        // Both tables get the same rows, size and layout, so a pixel that differs comes from one
        // of them having been made earlier, under another style in the restyled case.
        for (int i = 0; i < 2; ++i) {
            auto* column = new QVBoxLayout(&pages[i]);
            column->addWidget(tables[i]);
            tables[i]->setRows(items(6));
            pages[i].resize(420, 260);
            pages[i].show();
            QVERIFY(QTest::qWaitForWindowExposed(&pages[i]));
            // Lets pending layout and style work finish before the picture is taken.
            QCoreApplication::processEvents();
            pictures[i] = tables[i]->grab().toImage();
        }
        QCOMPARE(tables[0]->parentWidget(), &pages[0]);
        QCOMPARE(tables[0]->model()->headerData(2, Qt::Horizontal).toString(),
                 QStringLiteral("Qty"));
        QCOMPARE(tables[0]->tableGeometry().neededWidth, tables[1]->tableGeometry().neededWidth);
        QCOMPARE(tables[0]->horizontalScrollBar()->maximum(),
                 tables[1]->horizontalScrollBar()->maximum());
        QCOMPARE(pictures[0], pictures[1]);

        QWidget later;
        // The one spare went to the first page, so take() has to make a new table here and still
        // give it the parent asked for.
        StickyResizableTable<Item>* own = SpareTable<Item>::take(threeColumns(), &later);
        QVERIFY(own != tables[0] && own != tables[1]);
        QCOMPARE(own->parentWidget(), &later);
    }

    void modelPassesTheModelTester() {
        Screen screen(25);
        // The tester listens to the model's signals and checks its consistency as it changes,
        // reporting a violation as a test failure. The steps below go through changes that need
        // different signals: fewer rows, the same count with new content, fewer and more columns,
        // a check state, and a table emptied and filled again.
        QAbstractItemModelTester tester(screen.table.model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        screen.paging = screen.paging.withPage(2);
        screen.rebuild(); // 10 rows become 5
        screen.paging = screen.paging.withPage(1);
        screen.rebuild(); // same count, new rows
        screen.table.setColumns(threeColumns().mid(0, 2));
        screen.table.setColumns(threeColumns());
        screen.table.model()->setHeaderData(0, Qt::Vertical, Qt::Checked, Qt::CheckStateRole);
        screen.table.setRows({});
        screen.table.setRows(items(3));
        QCOMPARE(screen.table.model()->rowCount(), 3);
        QCOMPARE(screen.table.model()->data(screen.table.model()->index(1, 0)).toString(),
                 QStringLiteral("Item 1"));
        // A cell of several lines reads as its lines joined by a newline.
        QCOMPARE(screen.table.model()->data(screen.table.model()->index(1, 1)).toString(),
                 QStringLiteral("i1\nItem 1"));
        QCOMPARE(screen.table.model()->headerData(2, Qt::Horizontal).toString(),
                 QStringLiteral("Qty"));
    }

    void wideParentSharesTheSpareWidth() {
        Screen screen(3);
        screen.show(1000, 400);
        const auto& g = screen.table.tableGeometry();
        // 598 is what the own widths and the checkboxes need; the 402 left of 1000 is what the
        // shares divide.
        QCOMPARE(g.neededWidth, 598.0);
        QCOMPARE(g.tableWidth, 1000.0);
        QCOMPARE(g.spare, 402.0);
        // The exact widths are 250 + 180.9, 170 + 100.5 and 126 + 120.6. Their running edges
        // 430.9, 701.4 and 948 round to 431, 701 and 948, hence 270 in the middle. 431 lies above
        // that column's maximum of 380: the maximum limits the column's own width, not what it is
        // shown at with its share added.
        const QList<int> sizes = screen.sectionSizes();
        // 402 shared 0.45 : 0.25 : 0.3, rounded so the columns end at the table's edge.
        QCOMPARE(sizes, (QList<int>{431, 270, 247}));
        // The checkbox column lies beside the viewport and not in it: 1000 - 52.
        QCOMPARE(screen.table.viewport()->width(), 948);
        QVERIFY(!screen.table.horizontalScrollBar()->isVisible());
    }

    // Too narrow for the columns' own widths: the flexible ones give way down to their
    // minimums, so the row's last column stays in view without scrolling sideways.
    void flexibleColumnsGiveWayBeforeTheTableScrolls() {
        Screen screen(3);
        QList<Column> columns = threeColumns();
        columns.append(Column{QStringLiteral("Actions"), 120, 120, 120, 0, Qt::AlignLeft,
                              Qt::AlignLeft, [](const Item&) { return TableCell(); }});
        // The own widths now need 598 + 120 = 718 and the minimums 376 + 120 = 496. The 600 used
        // below lies between them, so 118 pixels have to be given up and can be.
        screen.table.setColumns(columns);
        screen.show(600, 400);
        QCOMPARE(screen.table.tableGeometry().tableWidth, 600.0);
        QVERIFY(!screen.table.horizontalScrollBar()->isVisible());
        const QList<int> sizes = screen.sectionSizes();
        QCOMPARE(sizes.last(), 120);
        QVERIFY(sizes[0] >= 180 && sizes[1] >= 72 && sizes[2] >= 72);
        // Right sizes would not reveal a column shifted past the edge, so the cell's place in the
        // viewport is checked too, with its figures in the failure message.
        const QRect actions = screen.table.visualRect(screen.table.model()->index(0, 3));
        QVERIFY2(
            screen.table.viewport()->rect().contains(actions),
            qPrintable(QStringLiteral("%1 + %2 beyond %3")
                           .arg(QString::number(actions.left()), QString::number(actions.width()),
                                QString::number(screen.table.viewport()->width()))));
    }

    void narrowParentScrollsWithTheCheckboxesFixed() {
        Screen screen(3);
        screen.show(350, 400);
        // Every column at its minimum, and still wider than the parent.
        QCOMPARE(screen.table.tableGeometry().tableWidth, 376.0);
        QCOMPARE(screen.sectionSizes(), (QList<int>{180, 72, 72}));
        QVERIFY(screen.table.horizontalScrollBar()->isVisible());
        // Both places are noted before scrolling and compared afterwards; the checkboxes and their
        // header cell must not move with the columns.
        const QRect checkboxes = screen.table.selectionColumn()->geometry();
        const QRect corner = screen.table.selectAllCheckBox()->parentWidget()->geometry();
        screen.table.horizontalScrollBar()->setValue(screen.table.horizontalScrollBar()->maximum());
        QVERIFY(screen.table.horizontalScrollBar()->value() > 0);
        // The bar counts pixels, so the header's offset equals its value. If they differed, labels
        // and cells would no longer line up.
        QCOMPARE(screen.table.header()->offset(), screen.table.horizontalScrollBar()->value());
        QCOMPARE(screen.table.selectionColumn()->geometry(), checkboxes);
        QCOMPARE(screen.table.selectAllCheckBox()->parentWidget()->geometry(), corner);
        QCOMPARE(checkboxes.width(), 52);
    }

    void spareWidthIsTheParentsWidthWithManyRows_data() {
        QTest::addColumn<int>("rows");
        QTest::newRow("rows fit") << 3;
        QTest::newRow("rows scroll") << 100;
    }
    void spareWidthIsTheParentsWidthWithManyRows() {
        QFETCH(int, rows);
        // A page size of 100 keeps all the rows on one page, so the larger case overflows the
        // height of 400.
        Screen screen(rows, 100);
        screen.show(1000, 400);
        // The vertical bar, when the rows need one, takes none of the columns' width.
        QCOMPARE(screen.table.rowsScrollBar()->isVisible(), rows > 5);
        const auto& g = screen.table.tableGeometry();
        QCOMPARE(g.tableWidth, 1000.0);
        QCOMPARE(g.spare, 402.0);
        // The same 948 in both cases: a visible vertical bar narrows neither the columns nor the
        // share of spare width.
        QCOMPARE(screen.table.header()->length(), 948);
        QCOMPARE(screen.table.horizontalScrollBar()->maximum(), 0);
        QVERIFY(!screen.table.horizontalScrollBar()->isVisible());
        if (rows > 5) {
            // It still scrolls the rows, and the checkboxes with them.
            screen.table.rowsScrollBar()->setValue(screen.table.rowsScrollBar()->maximum());
            // rowsScrollBar() is a bar apart from the view's own vertical one. Moving it has to
            // carry the view's bar along to the end.
            QCOMPARE(screen.table.verticalScrollBar()->value(),
                     screen.table.verticalScrollBar()->maximum());
            QVERIFY(screen.table.verticalScrollBar()->maximum() > 0);
        }
    }

    void checkboxHeaderCellOverlapsTheFirstHeaderCell() {
        Screen screen(3);
        screen.show(1000, 400);
        const QRect corner = screen.table.selectAllCheckBox()->parentWidget()->geometry();
        const QRect checkboxes = screen.table.selectionColumn()->geometry();
        const QRect header = screen.table.header()->geometry();
        QCOMPARE(checkboxes.width(), 52);
        QCOMPARE(corner.width(), 54);
        QCOMPARE(corner.left(), checkboxes.left());
        // The corner cell starts with the checkbox column and is 2 pixels wider, which covers the
        // header's first 2 pixels. QRect::right() is the last pixel inside the rectangle, so the
        // overlap needs the + 1.
        QCOMPARE(corner.right() - header.left() + 1, 2);
        // The box stays centred over the rows' boxes.
        const QRect box(screen.table.selectAllCheckBox()->mapTo(&screen.table, QPoint(0, 0)),
                        screen.table.selectAllCheckBox()->size());
        // Centres of whole-pixel rectangles are rounded, hence the tolerance of one pixel.
        QVERIFY(qAbs(box.center().x() - checkboxes.center().x()) <= 1);
    }

    void keyboardReachesTheCheckboxes() {
        Screen screen(5);
        QWidget window;
        auto* before = new QPushButton(QStringLiteral("Before"), &window);
        before->setGeometry(0, 0, 100, 30);
        screen.table.setParent(&window);
        // The window would delete the table as its child, yet the table is a member of screen. The
        // guard is declared after the window, so it runs first and takes the table out, on early
        // returns as well.
        const auto giveBack = qScopeGuard([&] { screen.table.setParent(nullptr); });
        screen.table.setGeometry(0, 40, 800, 400);
        window.resize(800, 440);
        window.show();
        // Key focus needs an active window, so being exposed is not enough here.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        before->setFocus(Qt::TabFocusReason);

        // The header's box first, then the rows.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), screen.table.selectAllCheckBox());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(screen.selected.size(), 5);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), &screen.table);
        // Arriving by Tab makes row 0 current, so Space has a row to act on before an arrow key is
        // pressed.
        QCOMPARE(screen.table.currentRow(), 0);

        QTest::keyClick(&screen.table, Qt::Key_Space);
        QVERIFY(!screen.selected.contains(QStringLiteral("i0")));
        QTest::keyClick(&screen.table, Qt::Key_Down);
        QTest::keyClick(&screen.table, Qt::Key_Down);
        QCOMPARE(screen.table.currentRow(), 2);
        QTest::keyClick(&screen.table, Qt::Key_Space);
        // All five were selected by the header box; Space then took away i0 and, two rows further
        // down, i2.
        QCOMPARE(screen.selected,
                 (QSet<QString>{QStringLiteral("i1"), QStringLiteral("i3"), QStringLiteral("i4")}));
        QVERIFY(!screen.rowChecked(2));
        QTest::keyClick(&screen.table, Qt::Key_Space);
        QVERIFY(screen.rowChecked(2));
    }

    void reportTableTakesNoRowsFromTheKeyboard() {
        Screen screen(3);
        screen.table.setSelectable(false);
        screen.show(800, 300);
        screen.table.setFocus();
        QTest::keyClick(&screen.table, Qt::Key_Space);
        // An empty selection alone would not tell an ignored key from one reported and undone, so
        // the calls are counted.
        QCOMPARE(screen.selectCalls, 0);
        QVERIFY(!screen.table.selectAllCheckBox()->isVisibleTo(&screen.table));
    }

    void allFlexZeroKeepsTheWidths() {
        QList<Column> columns = threeColumns();
        // With no shares there is nothing to divide the spare width by: the columns keep 250 + 170
        // + 126 = 546 and the rest of the table stays empty.
        for (auto& c : columns)
            c.flex = 0;
        StickyResizableTable<Item> table(columns);
        table.setRows(items(2));
        table.resize(1000, 300);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        QCOMPARE(table.header()->length(), 546);
        QVERIFY(!table.horizontalScrollBar()->isVisible());
    }

    void draggingAHandleStopsAtTheMaximum() {
        Screen screen(3);
        screen.show(1000, 400);
        auto* header = screen.table.header();
        const int shownBefore = header->sectionSize(1);
        // The SKU column is 170 wide and may grow to 210.
        const int edge = header->sectionViewportPosition(1) + header->sectionSize(1);
        // Aims half a handle's width inside the column's right edge. handleAt() answers with the
        // column that the handle resizes, and with -1 for a point 20 pixels further left.
        const QPoint grip(edge - StickyTableHeader::handleWidth / 2, header->height() / 2);
        QCOMPARE(header->handleAt(grip), 1);
        QCOMPARE(header->handleAt(grip - QPoint(20, 0)), -1);
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, grip);
        // The drag covers 100 pixels in small steps, well past the 40 that the column may still
        // grow.
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(header->viewport(), grip + QPoint(step * 10, 0));
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, grip + QPoint(100, 0));
        QCOMPARE(screen.table.columnWidths()[1], 210.0);
        // Growing eats spare width that flex shared out, so the shown width grows by less.
        const int shownAfter = header->sectionSize(1);
        // An own width of 210 raises the need to 638 and cuts the spare width to 362. A quarter of
        // that is 90.5, so the column goes from 270 to about 300: 30 more, although its own width
        // grew by 40.
        QVERIFY(shownAfter > shownBefore);
        QVERIFY(shownAfter - shownBefore < 40);
        // The table still fills the parent exactly.
        QCOMPARE(header->length(), 948);
    }

    void dragBelowTheMinimum() {
        Screen screen(3);
        screen.show(500, 400);
        // However long the drag, the stored width stops at 180. The table then needs 52 + 180 +
        // 170 + 126 = 528 and has 500, but a column at its minimum gives nothing up, so the other
        // two make up the 28 pixels and this one is shown at 180.
        screen.table.resizeColumnBy(0, -500);
        QCOMPARE(screen.table.columnWidths()[0], 180.0);
        QCOMPARE(screen.table.header()->sectionSize(0), 180);
    }

    void columnCountDecidesWhetherWidthsStay() {
        Screen screen(3);
        screen.show(500, 400);
        screen.table.resizeColumnBy(0, 40);
        QCOMPARE(screen.table.columnWidths()[0], 290.0);
        // The same number of columns keeps the user's widths, even for other columns.
        QList<Column> renamed = threeColumns();
        renamed[0].label = QStringLiteral("Name");
        // A width that would stand out at once if the new definition's value were taken over the
        // user's.
        renamed[0].width = 999;
        screen.table.setColumns(renamed);
        QCOMPARE(screen.table.columnWidths()[0], 290.0);
        // One more column: every column returns to its own width.
        QList<Column> more = threeColumns();
        more.append(Column{QStringLiteral("Extra"), 90, 60, 200, 0, Qt::AlignLeft, Qt::AlignLeft,
                           [](const Item&) { return TableCell(); }});
        screen.table.setColumns(more);
        // The dragged 290 is gone and 250 is back. Widths are kept by position, and a different
        // number of columns drops all of them, not just the added one's.
        QCOMPARE(screen.table.columnWidths(), (QList<qreal>{250, 170, 126, 90}));
    }

    void shrinkingRowsWhileScrolledToTheBottom() {
        Screen screen(10);
        // Room for the header and four of the ten rows, so there is something to scroll.
        screen.show(700, 56 + 4 * 48);
        auto* bar = screen.table.verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        screen.all = items(3);
        // Three rows fit without scrolling, so the position at the old bottom no longer exists.
        screen.rebuild();
        QCOMPARE(screen.table.model()->rowCount(), 3);
        // By the next frame the body is back in range, showing the first row at the top.
        QTRY_COMPARE(screen.table.rowAt(0), 0);
        QCOMPARE(bar->value(), 0);
        // The checkbox column has an offset of its own. It has to return with the body, or the
        // boxes would stand beside the wrong rows.
        QCOMPARE(screen.table.selectionColumn()->offset(), 0);
    }

    void noRowsDisablesTheHeaderCheckbox() {
        Screen screen(0);
        screen.show(700, 300);
        // With no rows the box is neither checked nor usable, as it would have nothing to act on;
        // the first rows bring it back.
        QVERIFY(!screen.table.selectAllCheckBox()->isEnabled());
        QVERIFY(!screen.table.selectAllCheckBox()->isChecked());
        screen.all = items(2);
        screen.rebuild();
        QVERIFY(screen.table.selectAllCheckBox()->isEnabled());
    }

    void selectAllActsOnThePageOnly() {
        Screen screen(25);
        // i2 is on page 0, so the clicks made on page 1 have a selection elsewhere to leave alone.
        screen.selected = {QStringLiteral("i2")};
        screen.paging = screen.paging.withPage(1);
        screen.rebuild();
        screen.show(800, 700);
        QCheckBox* all = screen.table.selectAllCheckBox();
        QVERIFY(!all->isChecked());

        QTest::mouseClick(all, Qt::LeftButton);
        QVERIFY(all->isChecked());
        // Ten ids from i10 to i19, and i2.
        QCOMPARE(screen.selected.size(), 11);
        QVERIFY(screen.selected.contains(QStringLiteral("i2")));
        for (int row = 0; row < 10; ++row)
            QVERIFY(screen.rowChecked(row));

        // Page 0 keeps its one selection and shows the header unchecked.
        screen.paging = screen.paging.withPage(0);
        screen.rebuild();
        // One box serves all pages and takes its state from setAllSelected() in rebuild().
        // Changing the page therefore has to clear it here and set it again on the return to page
        // 1, without a click.
        QVERIFY(!all->isChecked());
        QVERIFY(screen.rowChecked(2));
        QVERIFY(!screen.rowChecked(3));

        screen.paging = screen.paging.withPage(1);
        screen.rebuild();
        QVERIFY(all->isChecked());
        QTest::mouseClick(all, Qt::LeftButton);
        QCOMPARE(screen.selected, (QSet<QString>{QStringLiteral("i2")}));
        QVERIFY(!all->isChecked());
    }

    void headerCheckboxShowsTheCallersAnswer() {
        Screen screen(5);
        screen.table.setOnSelectAll([](bool) {}); // a caller that refuses
        screen.show(600, 400);
        // A checkbox flips itself when clicked. This callback selects nothing and does not refill
        // the table, so the table has to put the box back to the last state it was given.
        QTest::mouseClick(screen.table.selectAllCheckBox(), Qt::LeftButton);
        QVERIFY(!screen.table.selectAllCheckBox()->isChecked());
    }

    void rowCheckboxReportsTheRow() {
        Screen screen(5);
        screen.show(600, 400);
        auto* column = screen.table.selectionColumn();
        const QRect box = column->checkBoxRect(3);
        QVERIFY(box.isValid());
        // The click is sent to the column's viewport at the rectangle that checkBoxRect() gives
        // for row 3, so the hit test has to agree with that rectangle and name the right row.
        QTest::mouseClick(column->viewport(), Qt::LeftButton, {}, box.center());
        QCOMPARE(screen.selectCalls, 1);
        QCOMPARE(screen.selected, (QSet<QString>{QStringLiteral("i3")}));
        QVERIFY(screen.rowChecked(3));
        // The second click reports off, which takes the id out of the set again.
        QTest::mouseClick(column->viewport(), Qt::LeftButton, {}, box.center());
        QVERIFY(screen.selected.isEmpty());
        QVERIFY(!screen.rowChecked(3));
    }

    void selectedRowsAreTinted() {
        Screen screen(5);
        screen.selected = {QStringLiteral("i1")};
        screen.rebuild();
        screen.show(900, 400);
        const QImage body = screen.table.viewport()->grab().toImage();
        const StickyTableColors colors = StickyTableColors::of(&screen.table);
        // Sample the space past the last word of a row, away from any text.
        const int x = screen.table.viewport()->width() - 4;
        const int rowTop = screen.table.rowViewportPosition(1);
        // Offset 10 lies in the plain part of the row. Offset 47 is the last of its 48 pixels,
        // where the divider runs, also under a selected row. Row 2 is the unselected counterpart.
        QCOMPARE(body.pixelColor(x, rowTop + 10).rgb(), colors.selectedRow.rgb());
        QCOMPARE(body.pixelColor(x, screen.table.rowViewportPosition(2) + 10).rgb(),
                 colors.row.rgb());
        QCOMPARE(body.pixelColor(x, rowTop + 47).rgb(), colors.divider.rgb());
    }

    void notSelectableHasNoCheckboxColumn() {
        Screen screen(3);
        // The set names i0 although the table has no checkboxes. rowSelected(0) must still be
        // false, or the row would look selected with no box to undo it.
        screen.selected = {QStringLiteral("i0")};
        screen.table.setSelectable(false);
        screen.rebuild();
        screen.show(1000, 300);
        QVERIFY(screen.table.selectionColumn()->isHidden());
        QVERIFY(!screen.table.selectAllCheckBox()->isVisible());
        QVERIFY(!screen.table.tableModel()->rowSelected(0));
        // offset is the width that the checkbox column takes from the others. At 0 the columns
        // share the full 1000.
        QCOMPARE(screen.table.tableGeometry().offset, 0.0);
        QCOMPARE(screen.table.header()->length(), 1000);
    }

    void widgetCellsExistOnlyForRowsInView() {
        QList<Column> columns = threeColumns();
        // Declared before the table because the factories in its cells write to it.
        int made = 0;
        columns.append(Column{QStringLiteral("Actions"), 72, 56, 140, 0, Qt::AlignCenter,
                              Qt::AlignCenter, [&made](const Item& item) {
                                  return TableCell::widget([&made, item](QWidget* parent) {
                                      ++made;
                                      auto* button = new QPushButton(item.id, parent);
                                      button->setObjectName(QStringLiteral("rowAction"));
                                      return button;
                                  });
                              }});
        StickyResizableTable<Item> table(columns);
        table.setRows(items(10000));
        // Room for ten rows below the header. The bounds further down leave space for rows partly
        // in view and a few made besides, and are far below the 10000 rows the table holds.
        table.resize(900, 56 + 10 * 48);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        // Counts the visible buttons in the viewport, so ones that are hidden or already deleted
        // do not add to the number.
        const auto visibleButtons = [&] {
            int count = 0;
            for (auto* b :
                 table.viewport()->findChildren<QPushButton*>(QStringLiteral("rowAction")))
                count += b->isVisible() ? 1 : 0;
            return count;
        };
        QVERIFY(visibleButtons() >= 10);
        QVERIFY(visibleButtons() <= 14);
        QVERIFY(made < 20);
        QVERIFY(table.cellWidget(0, 3));
        QCOMPARE(static_cast<QPushButton*>(table.cellWidget(0, 3))->text(), QStringLiteral("i0"));

        table.verticalScrollBar()->setValue(table.verticalScrollBar()->maximum());
        // Row 0 lost its widget on leaving the view and the last row got one. The number in view
        // stays bounded, so scrolling does not pile widgets up.
        QVERIFY(!table.cellWidget(0, 3));
        QVERIFY(table.cellWidget(9999, 3));
        QVERIFY(visibleButtons() <= 14);
        // The widget lies in its cell, centred.
        const QRect cell = table.visualRect(table.model()->index(9999, 3));
        QVERIFY(cell.contains(table.cellWidget(9999, 3)->geometry()));
        // Lying inside the cell is not enough: a widget at the cell's left edge would pass that
        // check and fail this one.
        QCOMPARE(table.cellWidget(9999, 3)->geometry().center().x(), cell.center().x());
    }

    // New rows of the same count: a cell that can rebind keeps its widget and shows the new
    // row; one that cannot, or refuses, gets a widget made for the new row.
    void rowMenusInViewAreKeptForANewPage_data() {
        QTest::addColumn<bool>("sameEntries");
        QTest::newRow("same entries: the buttons take the new rows") << true;
        QTest::newRow("other entries: new buttons") << false;
    }
    void rowMenusInViewAreKeptForANewPage() {
        QFETCH(bool, sameEntries);
        enum class Act { Open };
        // Outlives the table, whose menu actions append to it through a reference.
        QStringList chosen;
        QList<Column> columns = threeColumns();
        columns.append(Column{
            QStringLiteral("Actions"), 80, 60, 120, 0, Qt::AlignCenter, Qt::AlignCenter,
            [&chosen](const Item& item) {
                // The entry's title decides whether a button can take another row. Quantities 10
                // to 19 keep the title Open, while those from 1000 on change it, and then the
                // button has to be replaced.
                const QString title =
                    item.quantity >= 1000 ? QStringLiteral("Open later") : QStringLiteral("Open");
                return rowMenuCell<Act>(
                    QStringLiteral("itemMenu"), QStringLiteral("Item actions"),
                    {{Act::Open, QStringLiteral("open"), title, QStringLiteral("tune")}},
                    [&chosen, item](Act) { chosen << item.id; }, QStringLiteral("Item actions"));
            }});
        StickyResizableTable<Item> table(columns);
        QAbstractItemModelTester tester(table.model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        table.setRows(items(10));
        table.resize(900, 56 + 5 * 48);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        QPointer<QWidget> first = table.cellWidget(0, 3);
        QVERIFY(first);

        table.setRows(items(10, sameEntries ? 10 : 1000));
        // A widget given up with deleteLater() exists until its deferred delete is handled.
        // Handling it here lets the QPointer tell a deleted button from a kept one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(first.data() == table.cellWidget(0, 3), sameEntries);
        QCOMPARE(bool(first), sameEntries);
        auto* button = qobject_cast<QToolButton*>(table.cellWidget(0, 3));
        QVERIFY(button && rowMenu(button));
        // A single entry shows that the new row's entry was not added to the old row's.
        QCOMPARE(rowMenu(button)->actions().size(), 1);
        QCOMPARE(rowMenu(button)->actions().first()->text(),
                 sameEntries ? QStringLiteral("Open") : QStringLiteral("Open later"));
        rowMenu(button)->actions().first()->trigger();
        // The row shown now, not the one the button was made for.
        QCOMPARE(chosen,
                 QStringList{sameEntries ? QStringLiteral("i10") : QStringLiteral("i1000")});
        // A kept button has to lie where a new one would: centred in the content rectangle of its
        // cell, at its own size.
        QCOMPARE(table.cellWidget(0, 3)->geometry(),
                 QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, button->size(),
                                     StickyTableDelegate::contentRect(
                                         table.visualRect(table.model()->index(0, 3)))));
    }

    void newRowsRebindTheWidgetsThatCan_data() {
        QTest::addColumn<bool>("rebinds");
        QTest::addColumn<bool>("accepts");
        QTest::newRow("rebinds") << true << true;
        QTest::newRow("refuses") << true << false;
        // Without a rebinder there is nothing to accept, and the widget is replaced just as after
        // a refusal.
        QTest::newRow("no rebinder") << false << false;
    }
    void newRowsRebindTheWidgetsThatCan() {
        QFETCH(bool, rebinds);
        QFETCH(bool, accepts);
        QList<Column> columns = threeColumns();
        int made = 0;
        columns.append(Column{QStringLiteral("Actions"), 72, 56, 140, 0, Qt::AlignCenter,
                              Qt::AlignCenter, [&made, rebinds, accepts](const Item& item) {
                                  TableCell::WidgetFactory create = [&made, item](QWidget* parent) {
                                      ++made;
                                      return new QPushButton(item.id, parent);
                                  };
                                  if (!rebinds)
                                      return TableCell::widget(create);
                                  // The second function gets the existing widget, changes it to
                                  // suit the new item and answers whether it did. After false the
                                  // table falls back on create, so a refusal has to leave nothing
                                  // half changed; here it leaves the text alone.
                                  return TableCell::widget(
                                      create,
                                      [item, accepts](QWidget* existing) {
                                          if (accepts)
                                              static_cast<QPushButton*>(existing)->setText(item.id);
                                          return accepts;
                                      },
                                      item.id);
                              }});
        StickyResizableTable<Item> table(columns);
        table.setRows(items(10));
        table.resize(900, 56 + 10 * 48);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        // A QPointer turns null if the widget is deleted, so it can be compared later without
        // holding a stale address.
        QPointer<QWidget> first = table.cellWidget(0, 3);
        QVERIFY(first);
        const int madeBefore = made;

        // The same number of rows with other ids: i100 to i109 take the places of i0 to i9.
        table.setRows(items(10, 100));
        // Has to come before the comparison with first: once the old widget is deleted first is
        // null, and a missing new widget would compare equal to it.
        QVERIFY(table.cellWidget(0, 3));
        QCOMPARE(static_cast<QPushButton*>(table.cellWidget(0, 3))->text(), QStringLiteral("i100"));
        QCOMPARE(static_cast<QPushButton*>(table.cellWidget(9, 3))->text(), QStringLiteral("i109"));
        QCOMPARE(table.cellWidget(0, 3) == first, accepts);
        // made counts the factory calls for all rows, so equality means that not one widget was
        // built anew, not just the one in row 0.
        QCOMPARE(made == madeBefore, accepts);
        const QRect cell = table.visualRect(table.model()->index(9, 3));
        QVERIFY(cell.contains(table.cellWidget(9, 3)->geometry()));
    }

    void reportTableIsReadOnly() {
        ReadOnlyReportTable<Item> report(threeColumns(), items(4));
        report.resize(800, 300);
        report.show();
        QVERIFY(QTest::qWaitForWindowExposed(&report));
        auto* table = report.table();
        // The report sets its inner table up by itself: no checkboxes, and the same header and row
        // heights that Screen sets by hand.
        QVERIFY(table->selectionColumn()->isHidden());
        QCOMPARE(table->headerHeight(), 56);
        QCOMPARE(table->rowHeight(), 48);
        QCOMPARE(table->model()->rowCount(), 4);
        QVERIFY(!table->tableModel()->rowSelected(0));
        // An invalid QVariant and not Qt::Unchecked: it tells a view that the row has no check
        // state at all, so there is no box to show.
        QCOMPARE(table->model()->headerData(0, Qt::Vertical, Qt::CheckStateRole), QVariant());
        // Columns still resize.
        table->resizeColumnBy(0, 30);
        QCOMPARE(table->columnWidths()[0], 280.0);
    }

    // A text cut at its column's width shows whole as the tool tip; one that fits shows none.
    void cutTextShowsWholeAsToolTip_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("tip");
        const QString longName = QStringLiteral("Clickwell Wireless Earbuds Plus with a case");
        QTest::newRow("fits") << QStringLiteral("Item 1") << 0 << QString();
        QTest::newRow("cut text") << longName << 0 << longName;
        // Column 1 shows the id above the name. A cut in one of the lines brings up the whole
        // cell, including the line that fits.
        QTest::newRow("cut second line") << longName << 1 << QStringLiteral("i0\n") + longName;
        QTest::newRow("empty") << QString() << 0 << QString();
    }
    void cutTextShowsWholeAsToolTip() {
        QFETCH(QString, name);
        QFETCH(int, column);
        QFETCH(QString, tip);
        QList<Column> columns = threeColumns();
        for (auto& c : columns) {
            // One fixed width with no share keeps the columns at 120 although the table is 600
            // wide, so the length of the text decides whether it is cut.
            c.width = c.minWidth = c.maxWidth = 120;
            c.flex = 0;
        }
        StickyResizableTable<Item> table(columns);
        table.setRows({{QStringLiteral("i0"), name, 0}});
        table.resize(600, 200);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        const QRect cell = table.visualRect(table.model()->index(0, column));
        const auto* model = qobject_cast<const StickyTableModel*>(table.model());
        QVERIFY(model);
        // The measuring is checked by itself first and then through an event, so a failure tells
        // whether finding the cut or showing the tip went wrong.
        QCOMPARE(StickyTableDelegate::cutText(model->cell(0, column), cell), tip);

        QWidget* viewport = table.viewport();
        // Sent directly in place of a resting mouse pointer. The event carries the position in the
        // viewport, which finds the cell, and the one on the screen, which places the tip.
        QHelpEvent help(QEvent::ToolTip, cell.center(), viewport->mapToGlobal(cell.center()));
        QApplication::sendEvent(viewport, &help);
        // A hidden tip is read as an empty string, the value that the data rows use for no tip.
        QCOMPARE(QToolTip::isVisible() ? QToolTip::text() : QString(), tip);
        // The tool tip is shared by the whole application; left open, it could be read by the next
        // data row.
        QToolTip::hideText();
    }
    // In a narrow window the row's name and its actions stay in view and take the clicks at
    // either end of the sideways scroll; in a wide one nothing scrolls.
    void nameAndActionsStayInView_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("scrolledRight");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("800, scrolled left") << 800 << false << true;
        QTest::newRow("800, scrolled right") << 800 << true << true;
        QTest::newRow("1440") << 1440 << false << false;
    }
    void nameAndActionsStayInView() {
        QFETCH(int, width);
        QFETCH(bool, scrolledRight);
        QFETCH(bool, scrolls);
        StickyResizableTable<Item> table(columnsWithActions());
        table.setRows(items(3));
        table.resize(width, 400);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        QScrollBar* bar = table.horizontalScrollBar();
        // The columns and checkboxes need 982 pixels, which is too much for 800 and fits in 1440.
        QCOMPARE(bar->maximum() > 0, scrolls);
        bar->setValue(scrolledRight ? bar->maximum() : bar->minimum());
        QCoreApplication::processEvents();

        QWidget* viewport = table.viewport();
        for (int row = 0; row < 3; ++row) {
            const QRect name = table.visualRect(table.model()->index(row, 0));
            const QRect actions = table.visualRect(table.model()->index(row, 4));
            QVERIFY2(viewport->rect().contains(name), qPrintable(QString::number(name.left())));
            QVERIFY2(viewport->rect().contains(actions),
                     qPrintable(QString::number(actions.left())));
            // indexAt() has to agree with visualRect(): where a pinned cell covers a middle one,
            // the pinned cell answers.
            QCOMPARE(table.indexAt(name.center()), table.model()->index(row, 0));
            QCOMPARE(table.indexAt(actions.center()), table.model()->index(row, 4));
            auto* button = qobject_cast<QPushButton*>(table.cellWidget(row, 4));
            QVERIFY(button);
            QVERIFY(button->isVisible());
            // childAt() finds the topmost widget, so this fails if something else covers the
            // button. The click below then goes to whatever lies on top at that point, as a user's
            // click would.
            QCOMPARE(viewport->childAt(actions.center()), button);
            QSignalSpy clicked(button, &QPushButton::clicked);
            QTest::mouseClick(viewport->childAt(actions.center()), Qt::LeftButton);
            QCOMPARE(clicked.count(), 1);
        }
        // The header's labels stay over their columns.
        const StickyTableHeader* header = table.header();
        QCOMPARE(header->sectionX(0), 0);
        // When the table scrolls, the last column ends at the viewport's edge. With room to spare
        // it keeps its natural place and ends at 930, without moving out to the edge.
        QCOMPARE(header->sectionX(4) + header->sectionSize(4),
                 scrolls ? viewport->width() : 250 + 600 + 80);
        QCOMPARE(header->sectionAtX(10), 0);
        QCOMPARE(header->sectionAtX(header->sectionX(4) + 10), 4);
        if (scrolledRight) {
            // The middle scrolled beneath the name: a click there is the name's.
            const QRect sku = table.QTableView::visualRect(table.model()->index(0, 1));
            QVERIFY(sku.left() < header->sectionSize(0));
            QCOMPARE(table.indexAt(QPoint(sku.left() + 1, sku.center().y())).column(), 0);
        }
    }

    // Keyboard moves to a middle column scroll it out from beneath the pinned ones.
    void keyboardShowsMiddleColumnsBesideThePinnedOnes() {
        StickyResizableTable<Item> table(columnsWithActions());
        table.setRows(items(3));
        table.resize(800, 400);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        table.setFocus(Qt::TabFocusReason);
        table.setCurrentIndex(table.model()->index(0, 0));
        const int pinnedLeft = table.header()->sectionSize(0);
        // 748 - 80 = 668, so a middle column has the stretch from 250 to 668 to show itself in.
        const int pinnedRight = table.viewport()->width() - table.header()->sectionSize(4);
        // Columns 1 and 2 end at 450 and 650 and fit without scrolling. Column 3 ends at 850 and
        // needs a scroll of 182 to clear the actions. Column 4 is pinned itself, so it is left out
        // of the check.
        for (int column = 1; column <= 4; ++column) {
            QTest::keyClick(&table, Qt::Key_Right);
            QCOMPARE(table.currentIndex().column(), column);
            const QRect cell = table.visualRect(table.currentIndex());
            if (column < 4) {
                QVERIFY2(cell.left() >= pinnedLeft && cell.right() < pinnedRight,
                         qPrintable(QString::number(cell.left())));
            }
        }
        // Back from a scroll of 182, column 2 would start at 268 and be clear, but column 1 would
        // start at 68, beneath the name. Showing it takes the bar back to 0, before the pinned
        // name is even reached.
        for (int column = 3; column >= 0; --column) {
            QTest::keyClick(&table, Qt::Key_Left);
            const QRect cell = table.visualRect(table.currentIndex());
            QVERIFY(cell.left() >= 0);
            if (column > 0)
                QVERIFY(cell.left() >= pinnedLeft && cell.right() < pinnedRight);
        }
        QCOMPARE(table.horizontalScrollBar()->value(), 0);
    }

    // Pinned columns that would take more than half of the view scroll with the others.
    void widePinnedColumnsScrollAway() {
        StickyResizableTable<Item> table(columnsWithActions(500));
        table.setRows(items(3));
        table.resize(800, 400);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        // Half of the 748-pixel viewport is 374, and name and actions would take 500 + 80 = 580.
        // With neither pinned, the actions start at 500 + 600 = 1100, out of view to the right.
        QCOMPARE(table.pinning().startCount, 0);
        const QRect actions = table.visualRect(table.model()->index(0, 4));
        QVERIFY2(actions.left() >= table.viewport()->width(),
                 qPrintable(QString::number(actions.left())));
        QScrollBar* bar = table.horizontalScrollBar();
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
        const QRect name = table.visualRect(table.model()->index(0, 0));
        QVERIFY2(name.left() < 0, qPrintable(QString::number(name.left())));
        // The columns take 1180 pixels, so the bar ends at 432 and the name ends near 68. The
        // point 10 pixels past it belongs to the next column, so nothing covers that one any more.
        QCOMPARE(table.indexAt(QPoint(name.right() + 10, name.center().y())).column(), 1);
        // Narrowed back under half, the name stays again.
        table.resizeColumnBy(0, -300);
        // 500 - 300 = 200, and 200 + 80 = 280 is below 374. Pinning is worked out again when a
        // width changes, with no need to refill the table, and the name then stands at 0.
        QCOMPARE(table.pinning().startCount, 1);
        QCOMPARE(table.visualRect(table.model()->index(0, 0)).left(), 0);
    }

    // A header label, a status chip or a stock indicator cut at its column's width shows whole
    // as its tool tip.
    void cutLabelAndChipShowWholeAsToolTip_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("chip");
        // A stock indicator of this quantity instead of the chip; -1 for none.
        QTest::addColumn<int>("stock");
        QTest::addColumn<bool>("labelCut");
        QTest::addColumn<QString>("tip");
        const QString longText = QStringLiteral("Awaiting the second approver's signature");
        QTest::newRow("both fit") << QStringLiteral("Status") << QStringLiteral("OPEN") << -1
                                  << false << QString();
        // tip is what the cell shows and stays empty here. The tip expected of the header follows
        // from labelCut.
        QTest::newRow("label cut") << longText << QStringLiteral("OPEN") << -1 << true << QString();
        QTest::newRow("chip cut") << QStringLiteral("Status") << longText << -1 << false
                                  << longText;
        // The expected text is not passed to the table as a whole, so it has to come from what the
        // indicator puts together while it paints the cell.
        QTest::newRow("stock quantity cut") << QStringLiteral("Status") << QString() << 1234567
                                            << false << QStringLiteral("In Stock 1234567 units");
    }
    void cutLabelAndChipShowWholeAsToolTip() {
        QFETCH(QString, label);
        QFETCH(QString, chip);
        QFETCH(int, stock);
        QFETCH(bool, labelCut);
        QFETCH(QString, tip);
        const QList<Column> columns{Column{
            label, 120, 120, 120, 0, Qt::AlignLeft | Qt::AlignVCenter,
            Qt::AlignLeft | Qt::AlignVCenter, [](const Item& item) {
                return TableCell::painted(
                    [item](QPainter& painter, const QRect& rect, const TableCellContext& cell) {
                        // The quantity picks the painting: -1 gives the chip with the name as its
                        // text, 1234567 the stock indicator. The item is copied into the lambda
                        // because painting happens after the column's function has returned.
                        if (item.quantity >= 0) {
                            StockIndicator::paintCell(painter, rect, cell, item.quantity, 10, 5,
                                                      QStringLiteral("units"));
                            return;
                        }
                        cell.paintBadge(painter,
                                        TintedBadge{item.name, Qt::darkGreen,
                                                    WidgetTheme::font(TextRole::BodySmall, 700)},
                                        rect);
                    },
                    item.name);
            }}};
        StickyResizableTable<Item> table(columns);
        table.setSelectable(false);
        table.setRows({{QStringLiteral("i0"), chip, stock}});
        table.resize(400, 200);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));

        StickyTableHeader* header = table.header();
        QCOMPARE(header->cutLabel(0), labelCut ? label : QString());
        // 20 pixels from the left, well inside the 120-pixel header cell and halfway down it.
        const QPoint onLabel(20, header->height() / 2);
        QHelpEvent labelHelp(QEvent::ToolTip, onLabel, header->viewport()->mapToGlobal(onLabel));
        QApplication::sendEvent(header->viewport(), &labelHelp);
        QCOMPARE(QToolTip::isVisible() ? QToolTip::text() : QString(),
                 labelCut ? label : QString());
        QToolTip::hideText();
        // Hiding may take a moment. Without the wait, the header's tip could still be up and be
        // read as the cell's.
        QTRY_VERIFY(!QToolTip::isVisible());

        const QRect cell = table.visualRect(table.model()->index(0, 0));
        QHelpEvent chipHelp(QEvent::ToolTip, cell.center(),
                            table.viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(table.viewport(), &chipHelp);
        QCOMPARE(QToolTip::isVisible() ? QToolTip::text() : QString(), tip);
        QToolTip::hideText();
    }
};

QTEST_MAIN(TestStickyResizableTable)
#include "TestStickyResizableTable.moc"
