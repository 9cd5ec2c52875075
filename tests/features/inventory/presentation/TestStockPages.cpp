/*
 * Opens the stock overview, inventory, low stock and transfer pages in a real window and drives
 * them by clicks and key presses. Each test builds an inventory state and a product list, puts
 * both into a HeldPages, opens one page and finds its widgets by object name. Expectations are
 * then read from tiles, table models, labels, dialogs and toasts. Some tests replace the held
 * state while the page is open to see it follow. The states have to be held before the page is
 * opened, and object names are the one link between a test and the widgets inside a page.
 */
#include "ListPageDriver.h"

#include "core/theme/SnackBar.h"
#include "core/theme/StatusPalette.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/BarcodeScannerField.h"
#include "core/widgets/FieldDialog.h"
#include "core/widgets/IconTabBar.h"
#include "core/widgets/MetricTile.h"
#include "core/widgets/PagedListState.h"
#include "core/widgets/StickyResizableTable.h"
#include "core/widgets/TablePagination.h"
#include "core/widgets/TileGrid.h"
#include "features/catalog/HeldCatalogStates.h"
#include "features/inventory/presentation/inventory/InventoryScreen.h"
#include "features/inventory/presentation/inventory/InventoryTexts.h"
#include "features/inventory/presentation/inventory/WarehouseHubCard.h"
#include "features/inventory/presentation/lowstock/LowStockScreen.h"
#include "features/inventory/presentation/lowstock/LowStockTexts.h"
#include "features/inventory/presentation/overview/StockOverviewScreen.h"
#include "features/inventory/presentation/overview/StockOverviewTexts.h"
#include "features/inventory/presentation/stock/StockDialogTexts.h"
#include "features/inventory/presentation/stock/StockLevelColumns.h"
#include "features/inventory/presentation/stock/StockLevelsPanel.h"
#include "features/inventory/presentation/transfer/StockTransferScreen.h"
#include "features/inventory/presentation/transfer/StockTransferTexts.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace kiv;
using namespace kiv::testing;
namespace dialogtext = kiv::stockdialog::text;
namespace dialogname = kiv::stockdialog::name;

namespace {

// The id is put in upper case for the SKU, so "p1" gives "SKU-P1". With the default thresholds,
// summed stock up to 3 is critical and up to 10 is low.
Product pageProduct(const QString& id, const QString& productName, double low = 10,
                    double critical = 3, double cost = 0) {
    Product p;
    p.id = id;
    p.name = productName;
    p.sku = QStringLiteral("SKU-") + id.toUpper();
    p.lowThreshold = low;
    p.criticalThreshold = critical;
    p.cost = cost;
    return p;
}

// Name and code differ ("CDC Hub" and "CDC"), so a cell that reads "CDC" is known to show the
// code.
WarehouseLocation pageWarehouse(const QString& id, const QString& code) {
    WarehouseLocation w;
    w.id = id;
    w.name = code + QStringLiteral(" Hub");
    w.code = code;
    w.address = QStringLiteral("12 Harbour Road, ") + code;
    return w;
}

// No variant is set. Levels that agree in product and warehouse share a selection key whatever
// their bins are.
StockLevel pageLevel(const QString& productId, const QString& warehouseId, const QString& bin,
                     double quantity) {
    StockLevel l;
    l.productId = productId;
    l.warehouseId = warehouseId;
    l.binLocation = bin;
    l.quantity = quantity;
    return l;
}

// The time is one minute before midnight in UTC. In a time zone ahead of UTC the local date is
// already the 9th, so the expected "2026-03-08" also checks that the log shows the UTC date.
StockMovement pageMovement(const QString& type, std::optional<QString> from,
                           std::optional<QString> to, double quantity,
                           const QString& productId = QStringLiteral("p1")) {
    StockMovement m;
    m.productId = productId;
    m.fromWarehouseId = std::move(from);
    m.toWarehouseId = std::move(to);
    m.quantity = quantity;
    m.type = type;
    m.occurredAt = QDateTime(QDate(2026, 3, 8), QTime(23, 59), Qt::UTC);
    m.note = QStringLiteral("Moved for the weekend");
    m.reference = QStringLiteral("TR-1");
    return m;
}

// The order is part of the tests: they take the first one or two with mid() or by index, and
// expect combo index 0 to be w1.
const QList<WarehouseLocation> threeWarehouses{
    pageWarehouse("w1", "CDC"), pageWarehouse("w2", "CRH"), pageWarehouse("w3", "DTB")};

// A page of any kind in a window over held catalog and inventory states.
struct HeldPages {
    // Members are destroyed in reverse order, so the window and the pages inside it go first,
    // while the container they were built with still exists. Swapping the two declarations would
    // break that.
    state::ProviderContainer container;
    QWidget window;

    // Everything is held before a page exists, so a page finds its data when it is constructed.
    // The general catalog setup comes first and the test's own products are put in after it.
    HeldPages(const QList<Product>& products, const InventoryState& inventory) {
        holdCatalogStates(container);
        holdCatalog(container, CatalogState{.products = products});
        holdInventory(container, inventory);
        window.resize(1440, 900);
    }
    // The window owns the page as its parent and has no layout, so the page is sized by hand. The
    // window is shown after the page is added because a child created under a visible parent stays
    // hidden until shown itself, and the tests rely on isVisible().
    template <class Page> Page* open() {
        auto* page = new Page(container, &window);
        page->resize(window.size());
        window.show();
        return page;
    }
    // The search goes through all descendants and returns null if none has both the name and the
    // type. Dialogs are found this way too, so they have to live below the window.
    template <class T = QWidget> T* find(const QString& objectName) {
        return window.findChild<T*>(objectName);
    }
    // An empty string stands for both no host and no message on show, so a test can compare with
    // QString() to say that no toast appeared.
    QString toast() {
        SnackBarHost* host = SnackBarHost::of(&window);
        return host && host->current() ? host->current()->message() : QString();
    }
    // A finished dialog may remain a child of the window for a while, so its existence alone does
    // not mean it is open. Treating it as null lets the tests wait for a dialog to close.
    FieldDialog* dialog(const QString& objectName) {
        auto* found = find<FieldDialog>(objectName);
        return found && !found->isFinished() ? found : nullptr;
    }
    // The id is kept in the item's data and not in its visible text. With no current item the data
    // is invalid and the result is an empty string.
    QString comboId(const QString& objectName) {
        return find<QComboBox>(objectName)->currentData().toString();
    }
};

QString cellAt(QAbstractItemModel* model, int row, int column) {
    return model->index(row, column).data(Qt::DisplayRole).toString();
}

// The colour is not offered under a standard role here; it is part of the TableCell that the model
// returns for its own CellRole.
QColor cellColour(QAbstractItemModel* model, int row, int column) {
    return model->index(row, column)
        .data(StickyTableModel::CellRole)
        .value<TableCell>()
        .style()
        .color;
}

// The checked state of a row lives in the vertical header's data, so it is set there and not on a
// cell. rowChecked reads it back from the same place.
void checkRow(QAbstractItemModel* model, int row, bool on) {
    model->setHeaderData(row, Qt::Vertical, on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

// Empties a search field as the user does: select all, then delete.
void eraseSearch(QLineEdit* edit) {
    // Key presses make QLineEdit emit textEdited as well as textChanged, while clear() emits just
    // the latter. The search is thus emptied through the path a user's typing takes.
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
}

bool rowChecked(QAbstractItemModel* model, int row) {
    return model->headerData(row, Qt::Vertical, Qt::CheckStateRole).value<Qt::CheckState>() ==
           Qt::Checked;
}

} // namespace

// Each test creates its own HeldPages as a local, so window, page and held states end with the
// test and nothing carries over to the next one.
class TestStockPages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The figures of the example and a level whose product is not loaded: it counts in no
    // figure and is listed only while the search is empty.
    void overviewFiguresAndFallbacks() {
        InventoryState inventory;
        inventory.warehouses = {threeWarehouses[0], threeWarehouses[1]};
        // The ghost level's 50 units would raise the units from 7 to 57 if it were counted. Alpha
        // holds 10 at 2.5 and Beta -3 at 10, so the value is 25 - 30 = -5.
        inventory.stockLevels = {pageLevel("a", "w1", "A-01", 4), pageLevel("a", "w2", "B-01", 6),
                                 pageLevel("b", "w1", "A-02", -3),
                                 pageLevel("ghost", "w-gone", "Z-09", 50)};
        HeldPages p({pageProduct("a", "Alpha Cable", 10, 3, 2.5),
                     pageProduct("b", "Beta Mouse", 10, 3, 10)},
                    inventory);
        auto* page = p.open<StockOverviewScreen>();
        namespace on = stockoverview::name;
        QCOMPARE(p.find<MetricTile>(on::skusTile)->content().value, QStringLiteral("1"));
        QCOMPARE(p.find<MetricTile>(on::unitsTile)->content().value, QStringLiteral("7"));
        QCOMPARE(p.find<MetricTile>(on::valueTile)->content().value, QStringLiteral("$-5.00"));
        QCOMPARE(p.find<MetricTile>(on::warehousesTile)->content().value, QStringLiteral("2"));

        auto* table = p.find<StickyResizableTable<StockLevel>>(on::table);
        // The tester stays attached until the test ends, so the model's signals and indexes are
        // also checked during the searches below. In this mode a broken rule is reported as a test
        // failure.
        QAbstractItemModelTester tester(table->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModel* model = table->model();
        QCOMPARE(model->rowCount(), 4);
        QCOMPARE(model->columnCount(), 7);
        QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), stocklevels::text::sku);
        // Rows follow the order of the levels in the state, so row 3 is the ghost level. Its
        // product, SKU, warehouse and status cells each have a fallback text.
        QCOMPARE(cellAt(model, 3, 0), stocklevels::text::unknownProduct);
        QCOMPARE(cellAt(model, 3, 1), stocklevels::text::unknownSku);
        QCOMPARE(cellAt(model, 3, 2), stocklevels::text::unknownWarehouse);
        QCOMPARE(cellAt(model, 3, 5), stocklevels::text::noStatus);
        QCOMPARE(cellAt(model, 2, 4), QStringLiteral("-3 / 0"));
        QCOMPARE(cellAt(model, 2, 5), QStringLiteral("Out of Stock"));

        ListPageDriver driver(page);
        QVERIFY(driver.type(on::search + QStringLiteral("Edit"), QStringLiteral("ALPHA")));
        QCOMPARE(model->rowCount(), 2);
        // Neither product's name or SKU contains these digits. With levels loaded but none
        // matching, the label shows the no-match text and the pager disappears.
        QVERIFY(driver.type(on::search + QStringLiteral("Edit"), QStringLiteral("4006381333931")));
        QVERIFY(p.find<QLabel>(on::empty)->isVisible());
        QCOMPARE(p.find<QLabel>(on::empty)->text(), stockoverview::text::noMatch);
        QVERIFY(!p.find<TablePagination>(on::pager)->isVisible());

        // Two empty texts have to be told apart. Now there are no levels at all, and with the
        // search erased as well the label must speak of missing stock instead of a failed match.
        holdInventory(p.container, InventoryState{});
        eraseSearch(p.find<QLineEdit>(on::search + QStringLiteral("Edit")));
        QCOMPARE(p.find<QLabel>(on::empty)->text(), stockoverview::text::noStock);
        QCOMPARE(p.find<MetricTile>(on::valueTile)->content().value, QStringLiteral("$0.00"));
    }

    // Two bins of one product in one warehouse share a key: checking one checks both, the
    // count names keys, and the selection survives a search and a page change.
    void selectionByProductAndWarehouse() {
        InventoryState inventory;
        inventory.warehouses = threeWarehouses;
        // The first two levels differ in bin alone and share the key a_w1; the third has a_w2.
        inventory.stockLevels = {pageLevel("a", "w1", "A-01", 4), pageLevel("a", "w1", "B-07", 6),
                                 pageLevel("a", "w2", "C-01", 1)};
        // These thirty levels all have the key b_w3. With the first three that makes 33 rows,
        // which is a page of 25 and a page of 8, with b_w3 on both.
        for (int i = 0; i < 30; ++i)
            inventory.stockLevels.append(pageLevel("b", "w3", QStringLiteral("D-%1").arg(i), i));
        HeldPages p({pageProduct("a", "Alpha Cable"), pageProduct("b", "Beta Mouse")}, inventory);
        StockLevelsPanel* panel = p.open<InventoryScreen>()->stockPanel();
        namespace iname = inventorypage::name;
        auto* table = p.find<StickyResizableTable<StockLevel>>(iname::stockPrefix + "Table");
        QAbstractItemModel* model = table->model();
        auto* selection = p.find<QLabel>(iname::stockPrefix + "Selection");
        QVERIFY(!selection->isVisible());
        // One check marks two rows, since row 1 has the same key, but the label counts keys and
        // says 1. Row 2 is the same product in another warehouse and stays unchecked.
        checkRow(model, 0, true);
        QVERIFY(rowChecked(model, 0));
        QVERIFY(rowChecked(model, 1));
        QVERIFY(!rowChecked(model, 2));
        QCOMPARE(selection->text(), QStringLiteral("1 items selected"));
        QVERIFY(selection->isVisible());

        // Page 1 all checked, then page 2 and back.
        table->selectAllCheckBox()->click();
        QCOMPARE(panel->list().selectedIds().size(), 3); // a_w1, a_w2, b_w3
        ListPageDriver driver(panel);
        QVERIFY(driver.nextPage());
        QCOMPARE(panel->pageRows().size(), 8);
        QVERIFY(rowChecked(model, 0)); // b in w3 shares the key of page 1's rows
        QVERIFY(driver.previousPage());
        // Going to page 2 and back must not lose a key, or the header box would no longer report
        // the whole page as selected.
        QVERIFY(table->allSelected());
        QCOMPARE(p.find<TablePagination>(iname::stockPrefix + "Pager")->selectedCount(), 3);

        QVERIFY(driver.type(iname::stockPrefix + QStringLiteral("SearchEdit"), "alpha"));
        QCOMPARE(model->rowCount(), 3);
        eraseSearch(p.find<QLineEdit>(iname::stockPrefix + QStringLiteral("SearchEdit")));
        // 25 is the size of a page, not the number of levels. The search narrowed the table to
        // three rows without dropping the selected b_w3 that it hid.
        QCOMPARE(model->rowCount(), 25);
        QCOMPARE(selection->text(), QStringLiteral("3 items selected"));
    }

    // Both pages change at a width of 800, where 799 still counts as narrow. The overview goes
    // from two columns to four, the low stock page from two to three.
    void tilesPerRow_data() {
        QTest::addColumn<bool>("lowStock");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("overview 799") << false << 799 << 2;
        QTest::newRow("overview 800") << false << 800 << 4;
        QTest::newRow("low stock 799") << true << 799 << 2;
        QTest::newRow("low stock 800") << true << 800 << 3;
    }
    void tilesPerRow() {
        QFETCH(bool, lowStock);
        QFETCH(int, width);
        QFETCH(int, columns);
        HeldPages p({}, {});
        if (lowStock)
            p.open<LowStockScreen>();
        else
            p.open<StockOverviewScreen>();
        auto* tiles =
            p.find<TileGrid>(lowStock ? lowstock::name::tiles : stockoverview::name::tiles);
        // The grid itself is resized, not the window, so margins around it do not enter into the
        // limit. The window is already shown, so the resize event arrives before the next line
        // reads the column count.
        tiles->resize(width, tiles->height());
        QCOMPARE(tiles->columnCount(), columns);
    }

    // The log's ends and signs, and one card per warehouse.
    void inventoryMovementLogAndHubs() {
        InventoryState inventory;
        inventory.warehouses = {threeWarehouses[0], threeWarehouses[1]};
        // The three movements cover the cases of the log: goods received without a source, goods
        // dispatched without a destination for a product that is not loaded, and a transfer to a
        // warehouse that is not loaded.
        inventory.movements = {
            pageMovement("Procurement", std::nullopt, QStringLiteral("w1"), 4.6),
            pageMovement("Dispatch", QStringLiteral("w2"), std::nullopt, 2, "p-gone"),
            pageMovement("Transfer", QStringLiteral("w1"), QStringLiteral("w-gone"), 3),
        };
        HeldPages p({pageProduct("p1", "Alpha Cable")}, inventory);
        auto* page = p.open<InventoryScreen>();
        namespace iname = inventorypage::name;
        // The log sits on a tab of its own, so its table is visible only after the click.
        QTest::mouseClick(p.find<QAbstractButton>(iname::movementsTab), Qt::LeftButton);
        auto* table = p.find<StickyResizableTable<StockMovement>>(iname::movementsTable);
        QVERIFY(table->isVisible());
        QAbstractItemModelTester tester(table->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModel* model = table->model();
        QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("From → To"));
        QCOMPARE(cellAt(model, 0, 0), QStringLiteral("2026-03-08"));
        QCOMPARE(cellAt(model, 0, 1), QStringLiteral("SKU-P1"));
        QCOMPARE(cellAt(model, 0, 2), QStringLiteral("Logistics ➔ CDC"));
        QCOMPARE(cellAt(model, 0, 5), QStringLiteral("+5 units"));
        // The colour goes with the sign: plus is green and minus is red. The transfer in row 2
        // leaves w1 but has a destination, so it carries a plus and is green too.
        QCOMPARE(cellColour(model, 0, 5), StatusPalette::green());
        QCOMPARE(cellAt(model, 1, 1), inventorypage::text::unknownSku);
        QCOMPARE(cellAt(model, 1, 2), QStringLiteral("CRH ➔ Logistics"));
        QCOMPARE(cellAt(model, 1, 5), QStringLiteral("-2 units"));
        QCOMPARE(cellColour(model, 1, 5), StatusPalette::red());
        QCOMPARE(cellAt(model, 2, 2), QStringLiteral("CDC ➔ Unknown"));
        QCOMPARE(cellColour(model, 2, 5), StatusPalette::green());

        QTest::mouseClick(p.find<QAbstractButton>(iname::warehousesTab), Qt::LeftButton);
        QCOMPARE(p.window.findChildren<WarehouseHubCard*>().size(), 2);
        // The stock tab kept its state while another tab was shown.
        QCOMPARE(page->tabs()->currentIndex(), 2);

        holdInventory(p.container, InventoryState{});
        // This form of the comparison keeps the event loop running until it holds or time runs
        // out, so cards that are deleted a little later still pass.
        QTRY_COMPARE(p.window.findChildren<WarehouseHubCard*>().size(), 0);
        QTest::mouseClick(p.find<QAbstractButton>(iname::movementsTab), Qt::LeftButton);
        QVERIFY(p.find<QLabel>(iname::movementsEmpty)->isVisible());
    }

    // A product changed in place in the catalog's list, as a saved edit is, reaches the
    // lookups of the stock table and the movement log, which tell lists apart by buffer.
    void productChangedInPlaceIsShown() {
        InventoryState inventory;
        inventory.warehouses = {threeWarehouses[0]};
        inventory.stockLevels = {pageLevel("p1", "w1", "A-01", 4)};
        inventory.movements = {pageMovement("Procurement", std::nullopt, QStringLiteral("w1"), 4)};
        HeldPages p({pageProduct("p1", "Alpha Cable"), pageProduct("p2", "Beta Mouse")}, inventory);
        p.open<InventoryScreen>();
        namespace iname = inventorypage::name;
        QAbstractItemModel* stock =
            p.find<StickyResizableTable<StockLevel>>(iname::stockPrefix + "Table")->model();
        // Both tables are read once before the change. A lookup built for the old names would
        // therefore already exist and would go on showing them if it were not renewed.
        QCOMPARE(cellAt(stock, 0, 0), QStringLiteral("Alpha Cable\nSKU-P1"));
        QTest::mouseClick(p.find<QAbstractButton>(iname::movementsTab), Qt::LeftButton);
        QAbstractItemModel* movements =
            p.find<StickyResizableTable<StockMovement>>(iname::movementsTable)->model();
        QCOMPARE(cellAt(movements, 0, 1), QStringLiteral("SKU-P1"));

        // The cast is valid only while the notifier behind catalogProvider is a HeldCatalog. The
        // change edits the first product inside the list the state already has, instead of handing
        // over a new list as holdCatalog does.
        static_cast<HeldCatalog&>(catalogProvider.notifier(p.container))
            .change([](CatalogState& next) noexcept {
                next.products[0].name = QStringLiteral("Alpha Cable 2 m");
                next.products[0].sku = QStringLiteral("SKU-P1-2M");
            });
        // The movement table is checked first because its tab is the one on show. The stock table
        // is read after switching back, which also covers a change made while its tab was hidden.
        QTRY_COMPARE(cellAt(movements, 0, 1), QStringLiteral("SKU-P1-2M"));
        QTest::mouseClick(p.find<QAbstractButton>(iname::stockTab), Qt::LeftButton);
        QTRY_COMPARE(cellAt(stock, 0, 0), QStringLiteral("Alpha Cable 2 m\nSKU-P1-2M"));
    }

    // With the header button nothing is prefilled, so the first two warehouses are expected. From
    // a row, the source is that row's warehouse and the destination the first other one, as w3
    // with w1 shows.
    void dialogPreselection_data() {
        QTest::addColumn<bool>("overview");
        QTest::addColumn<int>("row"); // -1: the inventory page's header button
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("destination");
        QTest::newRow("inventory header") << false << -1 << "w1"
                                          << "w2";
        QTest::newRow("inventory row of the second warehouse") << false << 1 << "w2"
                                                               << "w1";
        QTest::newRow("overview row of the first warehouse") << true << 0 << "w1"
                                                             << "w2";
        QTest::newRow("overview row of the third warehouse") << true << 2 << "w3"
                                                             << "w1";
    }
    // The transfer dialog's warehouses as opened; a new source moves the destination off it,
    // and choosing the destination is free (it may equal the source).
    void dialogPreselection() {
        QFETCH(bool, overview);
        QFETCH(int, row);
        QFETCH(QString, source);
        QFETCH(QString, destination);
        InventoryState inventory;
        inventory.warehouses = threeWarehouses;
        // Row n belongs to warehouse n of the list. The levels are all of product b, which is
        // second in the catalog, so finding b in a dialog proves that the row's product was used
        // and not the first one.
        inventory.stockLevels = {pageLevel("b", "w1", "A-01", 4), pageLevel("b", "w2", "B-01", 6),
                                 pageLevel("b", "w3", "C-01", 1)};
        HeldPages p({pageProduct("a", "Alpha"), pageProduct("b", "Beta")}, inventory);
        // The two pages are unrelated pointer types, so one side is cast to QWidget* to give the
        // conditional expression a common type.
        QWidget* page = overview ? static_cast<QWidget*>(p.open<StockOverviewScreen>())
                                 : p.open<InventoryScreen>();
        ListPageDriver driver(page);
        if (row < 0)
            QVERIFY(driver.click(inventorypage::name::stockTransfer));
        else
            QVERIFY(driver.chooseRowAction(stocklevels::name::rowMenu, row,
                                           stocklevels::name::transferKey));
        QVERIFY(p.dialog(dialogname::transferDialog));
        QCOMPARE(p.comboId(dialogname::transferProduct), row < 0 ? "a" : "b");
        QCOMPARE(p.comboId(dialogname::source), source);
        QCOMPARE(p.comboId(dialogname::destination), destination);
        // Index 0 is w1. When the dialog opened with w2 or w3 as its source, the destination was
        // w1 and now has to move to w2. When the source was w1 already, nothing changes and the
        // destination is w2 from the start.
        p.find<QComboBox>(dialogname::source)->setCurrentIndex(0);
        QCOMPARE(p.comboId(dialogname::destination), QStringLiteral("w2"));
        // This makes the destination equal to the source, w1. The dialog moves the destination
        // when the source changes, but does not correct a choice made here.
        p.find<QComboBox>(dialogname::destination)->setCurrentIndex(0);
        QCOMPARE(p.comboId(dialogname::destination), QStringLiteral("w1"));
        QTest::keyClick(p.dialog(dialogname::transferDialog), Qt::Key_Escape);
        // The transfer dialog has to be finished before the adjustment dialog is asked for, so the
        // test waits for it rather than checking once.
        QTRY_VERIFY(!p.dialog(dialogname::transferDialog));

        if (row < 0)
            QVERIFY(driver.click(inventorypage::name::manualAdjustment));
        else
            QVERIFY(driver.chooseRowAction(stocklevels::name::rowMenu, row,
                                           stocklevels::name::adjustKey));
        QVERIFY(p.dialog(dialogname::adjustmentDialog));
        QCOMPARE(p.comboId(dialogname::adjustmentProduct), row < 0 ? "a" : "b");
        // The adjustment has one warehouse, which is the row's own. That is the same id the
        // transfer dialog used as its source.
        QCOMPARE(p.comboId(dialogname::adjustmentWarehouse), row < 0 ? "w1" : source);
    }

    // A row of a product that is not loaded keeps its id as the dialog's choice.
    void dialogKeepsAnUnlistedPreselection() {
        InventoryState inventory;
        inventory.warehouses = threeWarehouses;
        // No stock levels are needed, because the dialog is opened by a direct call with the two
        // ids instead of through a row's menu.
        HeldPages p({pageProduct("a", "Alpha")}, inventory);
        auto* page = p.open<StockOverviewScreen>();
        page->showTransferDialog(QStringLiteral("ghost"), QStringLiteral("w-gone"));
        auto* product = p.find<QComboBox>(dialogname::transferProduct);
        // Index -1 means that the combo has no item for "ghost" and has not fallen back to the
        // first product. The destination is w1, since no loaded warehouse equals w-gone.
        QCOMPARE(product->currentIndex(), -1);
        QCOMPARE(p.comboId(dialogname::destination), QStringLiteral("w1"));
    }

    // An empty toast text means that the dialog is expected to open. One product and one warehouse
    // are enough for an adjustment but not for a transfer, so the first row opens one dialog and
    // refuses the other.
    void dialogsRefusedOnShortLists_data() {
        QTest::addColumn<int>("products");
        QTest::addColumn<int>("warehouses");
        QTest::addColumn<QString>("adjustToast");
        QTest::addColumn<QString>("transferToast");
        QTest::newRow("one warehouse")
            << 1 << 1 << QString() << dialogtext::needProductAndTwoWarehouses;
        QTest::newRow("no product") << 0 << 3 << dialogtext::needProductAndWarehouse
                                    << dialogtext::needProductAndTwoWarehouses;
        QTest::newRow("no warehouse") << 1 << 0 << dialogtext::needProductAndWarehouse
                                      << dialogtext::needProductAndTwoWarehouses;
    }
    // The inventory page's header buttons are always enabled and say why nothing opens.
    void dialogsRefusedOnShortLists() {
        QFETCH(int, products);
        QFETCH(int, warehouses);
        QFETCH(QString, adjustToast);
        QFETCH(QString, transferToast);
        InventoryState inventory;
        // mid(0, n) takes the first n warehouses, and 0 gives an empty list.
        inventory.warehouses = threeWarehouses.mid(0, warehouses);
        HeldPages p(products ? QList<Product>{pageProduct("a", "Alpha")} : QList<Product>{},
                    inventory);
        auto* page = p.open<InventoryScreen>();
        ListPageDriver driver(page);
        // The transfer is refused in each row, so no dialog stands over the page when the second
        // button is clicked.
        QVERIFY(driver.click(inventorypage::name::stockTransfer));
        QCOMPARE(p.toast(), transferToast);
        QVERIFY(!p.dialog(dialogname::transferDialog));
        QVERIFY(driver.click(inventorypage::name::manualAdjustment));
        // In the row where the adjustment opens, the toast of the refused transfer may still be on
        // show, so the dialog is checked instead of an empty toast.
        if (adjustToast.isEmpty()) {
            QVERIFY(p.dialog(dialogname::adjustmentDialog));
        } else {
            QCOMPARE(p.toast(), adjustToast);
            QVERIFY(!p.dialog(dialogname::adjustmentDialog));
        }
    }

    // The transfer page handles short lists differently from the inventory page: its button is
    // disabled and carries the reason as a tool tip, so there is nothing to click and no toast.
    void transferButtonFollowsTheLists_data() {
        QTest::addColumn<int>("products");
        QTest::addColumn<int>("warehouses");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("one warehouse") << 1 << 1 << false;
        QTest::newRow("no product") << 0 << 2 << false;
        QTest::newRow("product and two warehouses") << 1 << 2 << true;
    }
    void transferButtonFollowsTheLists() {
        QFETCH(int, products);
        QFETCH(int, warehouses);
        QFETCH(bool, enabled);
        InventoryState inventory;
        inventory.warehouses = threeWarehouses.mid(0, warehouses);
        HeldPages p(products ? QList<Product>{pageProduct("a", "Alpha")} : QList<Product>{},
                    inventory);
        p.open<StockTransferScreen>();
        auto* button = p.find<AppButton>(stocktransfer::name::newTransfer);
        QCOMPARE(button->isEnabled(), enabled);
        QCOMPARE(button->toolTip(), enabled ? QString() : dialogtext::needProductAndTwoWarehouses);
        // No movement is held in any row, so the empty text shows whether or not the button can be
        // used.
        QVERIFY(p.find<QLabel>(stocktransfer::name::empty)->isVisible());
    }

    // An empty failure text means that the dialog must refuse without saying anything. Zero,
    // negative numbers and letters are covered, and just the rows of the transfer page expect a
    // message.
    void quantitiesThatAreNoWrite_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("transfer");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("failure");
        QTest::newRow("inventory adjust 0") << "inventory" << false << "0" << QString();
        QTest::newRow("inventory transfer -4") << "inventory" << true << "-4" << QString();
        QTest::newRow("overview adjust 0") << "overview" << false << "0" << QString();
        QTest::newRow("overview transfer 0") << "overview" << true << "0" << QString();
        QTest::newRow("transfer page 0")
            << "transfer" << true << "0" << dialogtext::positiveQuantity;
        QTest::newRow("transfer page -2")
            << "transfer" << true << "-2" << dialogtext::positiveQuantity;
        QTest::newRow("transfer page letters")
            << "transfer" << true << "abc" << dialogtext::positiveQuantity;
    }
    // Nothing is sent; the dialog stays open with what was typed, silently except on the
    // stock transfer page.
    void quantitiesThatAreNoWrite() {
        QFETCH(QString, page);
        QFETCH(bool, transfer);
        QFETCH(QString, typed);
        QFETCH(QString, failure);
        InventoryState inventory;
        inventory.warehouses = threeWarehouses;
        inventory.stockLevels = {pageLevel("a", "w1", "A-01", 4)};
        HeldPages p({pageProduct("a", "Alpha")}, inventory);
        // The overview's dialogs take a product and a warehouse, here the ones of the held level,
        // while the other pages open theirs without a prefilled choice. The last branch ignores
        // the transfer flag, so rows for the transfer page have to set it to true.
        if (page == "inventory") {
            auto* screen = p.open<InventoryScreen>();
            transfer ? screen->showTransferDialog() : screen->showAdjustmentDialog();
        } else if (page == "overview") {
            auto* screen = p.open<StockOverviewScreen>();
            transfer ? screen->showTransferDialog("a", "w1")
                     : screen->showAdjustmentDialog("a", "w1");
        } else {
            p.open<StockTransferScreen>()->showTransferDialog();
        }
        const QString dialogName =
            transfer ? dialogname::transferDialog : dialogname::adjustmentDialog;
        QVERIFY(p.dialog(dialogName));
        QTest::keyClicks(p.find<QLineEdit>(transfer ? dialogname::quantity : dialogname::amount),
                         typed);
        // The reason is filled in so that the amount is the one entry the dialog can object to.
        if (!transfer)
            QTest::keyClicks(p.find<QLineEdit>(dialogname::reason), "Recount");
        auto* confirm = p.find<AppButton>(transfer ? dialogname::transfer : dialogname::adjust);
        // The button stays enabled for a value that will be refused. The check happens on the
        // click, not while typing.
        QVERIFY(confirm->isEnabled());
        QTest::mouseClick(confirm, Qt::LeftButton);
        FieldDialog* dialog = p.dialog(dialogName);
        QVERIFY(dialog);
        // The dialog is looked up again after the click, because one that had closed would now
        // count as null. The label is read once the dialog is no longer busy, so a message set
        // late is not missed.
        QTRY_VERIFY(!dialog->isBusy());
        // A label that is hidden counts as no failure, whatever text it may hold.
        QCOMPARE(dialog->failureLabel()->isVisible() ? dialog->failureLabel()->text() : QString(),
                 failure);
        QCOMPARE(p.toast(), QString());
        // The field has to show exactly what was typed, so "abc" and "-2" are neither swallowed
        // during typing nor cleared by the refusal.
        QCOMPARE(p.find<QLineEdit>(transfer ? dialogname::quantity : dialogname::amount)->text(),
                 typed);
    }

    // An empty quantity is refused under the field; blank notes pass.
    void emptyQuantityIsRequired() {
        InventoryState inventory;
        inventory.warehouses = threeWarehouses;
        HeldPages p({pageProduct("a", "Alpha")}, inventory);
        p.open<StockTransferScreen>()->showTransferDialog();
        auto* quantity = p.find<QLineEdit>(dialogname::quantity);
        auto* confirm = p.find<AppButton>(dialogname::transfer);
        // The error label's name is the field's name followed by "Error".
        auto* error = p.find<QLabel>(dialogname::quantity + QStringLiteral("Error"));
        QVERIFY(confirm->isEnabled());
        // isHidden() asks about the label's own state, while isVisible() would also depend on its
        // parents. No error is shown before the first attempt.
        QVERIFY(error->isHidden());
        QTest::mouseClick(confirm, Qt::LeftButton);
        QCOMPARE(error->text(), dialogtext::fieldRequired);
        QVERIFY(!error->isHidden());
        // The dialog is not busy right after the click, so the empty field stopped the transfer
        // before any write was started.
        QVERIFY(!p.find<FieldDialog>(dialogname::transferDialog)->isBusy());
        QTest::keyClicks(quantity, "3");
        QVERIFY(error->isHidden());
        // After the first refused click the field is checked on each change. Clearing it brings
        // the error back without another click, and the button stays enabled.
        quantity->clear();
        QCOMPARE(error->text(), dialogtext::fieldRequired);
        QVERIFY(confirm->isEnabled());
    }

    // Tiles count the rows of their tables; an empty group shows neither heading nor table,
    // and the status cell names the group.
    void lowStockCountsEqualRows() {
        InventoryState inventory;
        // With thresholds 10 and 3, c1 with 2 and c2 with 3 are critical. l1 has 5 + 2 = 7 over
        // two warehouses and is low, although its level of 2 alone would be critical. o1 has no
        // level and is out of stock, and ok with 50 is in no group.
        inventory.stockLevels = {pageLevel("c1", "w1", "A", 2), pageLevel("c2", "w1", "A", 3),
                                 pageLevel("l1", "w1", "A", 5), pageLevel("l1", "w2", "B", 2),
                                 pageLevel("ok", "w1", "A", 50)};
        QList<Product> products{pageProduct("c1", "Crit One"), pageProduct("c2", "Crit Two"),
                                pageProduct("l1", "Low One"), pageProduct("o1", "Out One"),
                                pageProduct("ok", "Plenty")};
        HeldPages p(products, inventory);
        auto* page = p.open<LowStockScreen>();
        namespace ln = lowstock::name;
        // The tile's value is text, so it is turned into a number to compare it with the table's
        // row count. Text that is no number would give 0.
        const auto count = [&p](const QString& tile) {
            return p.find<MetricTile>(tile)->content().value.toInt();
        };
        const auto rows = [&p](const QString& table) {
            return p.find<StickyResizableTable<lowstock::LowStockRow>>(table)->model()->rowCount();
        };
        QCOMPARE(count(ln::criticalTile), 2);
        QCOMPARE(rows(ln::criticalTable), 2);
        QCOMPARE(count(ln::lowTile), 1);
        QCOMPARE(rows(ln::lowTable), 1);
        QCOMPARE(count(ln::outTile), 1);
        QCOMPARE(rows(ln::outTable), 1);
        auto* critical = p.find<StickyResizableTable<lowstock::LowStockRow>>(ln::criticalTable);
        QAbstractItemModelTester tester(critical->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(cellAt(critical->model(), 0, 5), QStringLiteral("Critical"));
        // The stock cell shows the sum over both warehouses, not the quantity of one level.
        QCOMPARE(cellAt(p.find<StickyResizableTable<lowstock::LowStockRow>>(ln::lowTable)->model(),
                        0, 2),
                 QStringLiteral("7"));
        QCOMPARE(cellAt(p.find<StickyResizableTable<lowstock::LowStockRow>>(ln::lowTable)->model(),
                        0, 5),
                 QStringLiteral("Low Stock"));
        QCOMPARE(cellAt(p.find<StickyResizableTable<lowstock::LowStockRow>>(ln::outTable)->model(),
                        0, 5),
                 QStringLiteral("Out of Stock"));
        QVERIFY(!p.find<QWidget>(ln::healthy)->isVisible());

        // Index 3 is o1, the one product that is out of stock, so removing it empties that group
        // and leaves the others as they were.
        products.removeAt(3);
        holdCatalog(p.container, CatalogState{.products = products});
        // The tile is read straight after the new state is held, without waiting, so the page has
        // to update within that call.
        QCOMPARE(count(ln::outTile), 0);
        QVERIFY(!p.find<QLabel>(ln::outHeading)->isVisible());
        QVERIFY(p.find<QLabel>(ln::criticalHeading)->isVisible());
        QCOMPARE(page->groups().outOfStock.size(), 0);

        // The stock levels are still held, but without products they belong to no group. An empty
        // catalog therefore shows the healthy notice, just as a well stocked one would.
        holdCatalog(p.container, CatalogState{});
        QVERIFY(p.find<QWidget>(ln::healthy)->isVisible());
        QVERIFY(!p.find<QLabel>(ln::criticalHeading)->isVisible());
    }
};

// Unlike a guiless main, this one creates the QApplication that widgets need before the first test
// runs. Key presses, clicks and the waiting comparisons all depend on its event handling.
QTEST_MAIN(TestStockPages)
#include "TestStockPages.moc"
