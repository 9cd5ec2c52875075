/*
 * Opens the suppliers page over ready-made states in a window and checks its paging, search,
 * selection, status cells, row menus and failure strip. HeldSuppliersPage holds the states, builds
 * the page and shows the window, in that order, and offers short ways to the rows, the pager and
 * the menus. ListPageDriver then turns pages and types searches as a user would, and the tests
 * compare the table with the page's list state, which carries the page index and the selected ids.
 */
#include "HeldProcurementStates.h"

#include "ListPageDriver.h"
#include "core/widgets/PagedListState.h"
#include "core/widgets/RowMenuButton.h"
#include "core/widgets/SelectionStatusIndicator.h"
#include "core/widgets/StickyResizableTable.h"
#include "core/widgets/TablePagination.h"
#include "features/procurement/presentation/suppliers/SuppliersScreen.h"
#include "features/procurement/presentation/suppliers/SuppliersTexts.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QMenu>
#include <QTest>
#include <QToolButton>

using namespace kiv;
using namespace kiv::testing;
namespace listTexts = kiv::suppliers_page;

namespace {

// Thirty suppliers, three of them with Needle as contact; the last one archived.
ProcurementState thirtySuppliers() {
    ProcurementState state;
    // Contacts 3, 13 and 23 are Needle, from i % 10 == 3. Every address holds the word Needle as
    // well, so a search that read addresses would find thirty suppliers instead of three. Names
    // are padded to two digits, ids are not: Supplier 03 is sup-3.
    for (int i = 1; i <= 30; ++i) {
        state.suppliers.append(
            Supplier{.id = QStringLiteral("sup-%1").arg(i),
                     .name = QStringLiteral("Supplier %1").arg(i, 2, 10, QLatin1Char('0')),
                     .contactName = i % 10 == 3 ? "Nora Needle" : "Alex Smith",
                     .email = QStringLiteral("buyer%1@example.test").arg(i),
                     .address = QStringLiteral("Needle Street %1").arg(i),
                     .status = i == 30 ? "archived" : "active"});
    }
    return state;
}

// A suppliers page over held states, in a window.
struct HeldSuppliersPage {
    // Destroyed after the window, as it is declared before it, so the page does not outlive its
    // container.
    state::ProviderContainer container;
    QWidget window;
    SuppliersScreen* page = nullptr;

    explicit HeldSuppliersPage(ProcurementState state) {
        holdProcurementStates(container);
        holdProcurement(container, std::move(state));
        window.resize(1440, 900);
        page = new SuppliersScreen(container, &window);
        page->resize(window.size());
        window.show();
    }
    // Names of the rows on the current page only, in table order.
    QStringList names() const {
        QStringList names;
        for (const SupplierRow& row : page->table()->rows())
            names << row.supplier.name;
        return names;
    }
    int selectedShown() const {
        return window.findChild<SelectionStatusIndicator*>(listTexts::selection)->count();
    }
    TablePagination* pager() const {
        return window.findChild<TablePagination*>(QStringLiteral("suppliersPager"));
    }
    // Column 4 holds the menu button; a cell without a tool button gives null. The call inside
    // needs its kiv:: because this method hides the free function of the same name.
    QMenu* rowMenu(int row) const {
        auto* button = qobject_cast<QToolButton*>(page->table()->cellWidget(row, 4));
        return button ? kiv::rowMenu(button) : nullptr;
    }
};

} // namespace

class TestSuppliersScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pagesAndSearches() {
        HeldSuppliersPage p(thirtySuppliers());
        // Stays attached while pages turn and searches change the rows, so each of those model
        // changes is checked as well.
        QAbstractItemModelTester tester(p.page->table()->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        ListPageDriver driver(p.page);
        // 30 suppliers at 25 a page make two pages, and the second starts with number 26.
        QCOMPARE(p.page->table()->rows().size(), 25);
        QCOMPARE(p.pager()->totalPages(), 2);
        QVERIFY(driver.nextPage());
        QCOMPARE(p.names().first(), QStringLiteral("Supplier 26"));
        // Three matches on page 2 of before: the page is clamped to the only one.
        QVERIFY(driver.type(listTexts::searchField, "needle"));
        QCOMPARE(p.names(), (QStringList{"Supplier 03", "Supplier 13", "Supplier 23"}));
        // The search began on page index 1, which no longer exists with three matches.
        QCOMPARE(p.page->list()->pageIndex(), 0);
        QCOMPARE(p.pager()->totalPages(), 1);
        // Words of the address alone find nothing.
        QVERIFY(driver.type(listTexts::searchField, "street"));
        QCOMPARE(p.page->matchingCount(), 0);
        QVERIFY(!p.pager()->isVisible());
        // A search of blanks alone counts as no search.
        QVERIFY(driver.type(listTexts::searchField, "   "));
        QCOMPARE(p.page->matchingCount(), 30);
    }

    void selectionSpansPagesAndSearches() {
        HeldSuppliersPage p(thirtySuppliers());
        ListPageDriver driver(p.page);
        QVERIFY(driver.nextPage());
        QCheckBox* all = p.page->table()->selectAllCheckBox();
        QVERIFY(all);
        // Selects the rows of the current page, not all thirty: page 2 has 30 - 25 = 5.
        all->click();
        QCOMPARE(p.page->list()->selectedIds().size(), 5);
        QCOMPARE(p.selectedShown(), 5);
        QVERIFY(driver.previousPage());
        // The box speaks for the page on view, and none of the first 25 rows is selected.
        QVERIFY(!all->isChecked());
        for (const SupplierRow& row : p.page->table()->rows())
            QVERIFY(!p.page->list()->selectedIds().contains(row.supplier.id));
        QCOMPARE(p.pager()->selectedCount(), 5);
        // Hidden by a search, still selected and counted.
        QVERIFY(driver.type(listTexts::searchField, "needle"));
        // The selected suppliers 26 to 30 do not match needle, so none of them is in the table
        // now.
        QCOMPARE(p.selectedShown(), 5);
        QCOMPARE(p.pager()->selectedCount(), 5);
        // Adds a supplier that does match to the five hidden ones, so the selection grows and is
        // not replaced.
        p.page->list()->setRowSelected("sup-3", true);
        QCOMPARE(p.selectedShown(), 6);
    }

    void noSuppliersShowTheEmptyText() {
        HeldSuppliersPage p(ProcurementState{});
        auto* empty = p.window.findChild<QWidget*>(listTexts::empty);
        QVERIFY(empty && empty->isVisible());
        QVERIFY(!p.pager()->isVisible());
        // findChild finds hidden widgets too: the indicator exists but must not be seen.
        QVERIFY(!p.window.findChild<QWidget*>(listTexts::selection)->isVisible());
    }

    void statusCellAndMenu_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QString>("blockTitle");
        QTest::newRow("active") << "active"
                                << "ACTIVE" << QColor(0x10, 0xB9, 0x81) << listTexts::blockEntry;
        QTest::newRow("blocked") << "blocked"
                                 << "BLOCKED" << QColor(0xEF, 0x44, 0x44)
                                 << listTexts::reactivateEntry;
        // Only the exact word blocked turns the cell red and the menu entry to reactivate. Any
        // other status, even one the page does not know, is shown in capitals, in green and with
        // the block entry.
        QTest::newRow("archived is green and can be blocked")
            << "archived"
            << "ARCHIVED" << QColor(0x10, 0xB9, 0x81) << listTexts::blockEntry;
        QTest::newRow("unknown word")
            << "paused"
            << "PAUSED" << QColor(0x10, 0xB9, 0x81) << listTexts::blockEntry;
    }
    void statusCellAndMenu() {
        QFETCH(QString, status);
        QFETCH(QString, shown);
        QFETCH(QColor, colour);
        QFETCH(QString, blockTitle);
        ProcurementState state;
        // A name of 300 wide letters; the status cell and the menu must come out right beside it.
        state.suppliers.append(Supplier{.id = "s1",
                                        .name = QString(300, QLatin1Char('W')),
                                        .defaultPaymentTerm = "Net 45",
                                        .status = status});
        HeldSuppliersPage p(state);
        // Column 3 has two texts in one cell: the payment term first, the status as the second
        // with its own colour.
        const TableCell cell =
            p.page->table()->columns().at(3).cellBuilder(p.page->table()->rows()[0]);
        QCOMPARE(cell.text(), QStringLiteral("Net 45"));
        QCOMPARE(cell.secondText(), shown);
        QCOMPARE(cell.secondStyle().color, colour);
        QMenu* menu = p.rowMenu(0);
        QVERIFY(menu);
        QStringList titles;
        for (QAction* action : menu->actions())
            titles << action->text();
        // The list is compared whole, so the order of the entries counts too, and only the middle
        // one depends on the status.
        QCOMPARE(titles, (QStringList{listTexts::editEntry, blockTitle, listTexts::archiveEntry}));
    }

    void failedLoadKeepsTheRows() {
        ProcurementState state = thirtySuppliers();
        // Error and rows are held together, as after a reload that failed: the strip appears and
        // the first page of 25 stays.
        state.suppliersError = "Service resting.";
        HeldSuppliersPage p(state);
        auto* strip = p.window.findChild<QWidget*>(listTexts::errorStrip);
        QVERIFY(strip && strip->isVisible());
        QCOMPARE(p.page->table()->rows().size(), 25);
    }

    // A first load that failed is no empty list: no words say there are no suppliers.
    void failedFirstLoadShowsNoEmptyText() {
        ProcurementState state;
        state.suppliersError = "Service resting.";
        HeldSuppliersPage p(state);
        auto* strip = p.window.findChild<QWidget*>(listTexts::errorStrip);
        QVERIFY(strip && strip->isVisible());
        QVERIFY(!p.window.findChild<QWidget*>(listTexts::empty)->isVisible());
    }
};

QTEST_MAIN(TestSuppliersScreen)
#include "TestSuppliersScreen.moc"
