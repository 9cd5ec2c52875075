// The stock pages' work on the UI thread with 10,000 stock levels over 2,000 products and 5
// warehouses and 10,000 movements (unless given): a search keystroke on the inventory and the
// stock overview pages, the low-stock classification of a new stock list, a page change of
// the stock table and of the movement log, each followed by the repaint that shows it.
// Prints milliseconds per action (median, worst and first of the runs), the shell's warm-up
// steps, the peak memory and the reference workload.
#include "../../tests/features/catalog/HeldCatalogStates.h"
#include "../common/ActionTiming.h"
#include "../common/BenchFigures.h"
#include "../common/PageBench.h"

#include "core/state/Providers.h"
#include "core/theme/AppTheme.h"
#include "core/widgets/BarcodeScannerField.h"
#include "core/widgets/IconTabBar.h"
#include "core/widgets/TablePagination.h"
#include "features/inventory/presentation/inventory/InventoryScreen.h"
#include "features/inventory/presentation/inventory/InventoryTexts.h"
#include "features/inventory/presentation/lowstock/LowStockScreen.h"
#include "features/inventory/presentation/overview/StockOverviewScreen.h"
#include "features/inventory/presentation/stock/StockLevelsPanel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <cstdio>
#include <vector>

using namespace kiv;

namespace {

constexpr int benchWarehouses = 5;

CatalogState benchProducts(int count) {
    CatalogState state;
    state.products.reserve(count);
    for (int i = 0; i < count; ++i) {
        Product p;
        p.id = QStringLiteral("p-%1").arg(i);
        p.name = QStringLiteral("Product %1 Cable Assembly").arg(i);
        p.sku = QStringLiteral("SKU-%1").arg(i, 6, 10, QLatin1Char('0'));
        p.cost = 1.5 + i % 40;
        p.lowThreshold = 20 + i % 30;
        p.criticalThreshold = 5 + i % 10;
        state.products.append(p);
    }
    return state;
}

// serial makes each list a new one with other quantities.
InventoryState benchStock(int levels, int products, int movements, int serial) {
    InventoryState state;
    for (int w = 0; w < benchWarehouses; ++w) {
        WarehouseLocation warehouse;
        warehouse.id = QStringLiteral("wh-%1").arg(w);
        warehouse.name = QStringLiteral("Warehouse %1").arg(w);
        warehouse.code = QStringLiteral("W%1").arg(w);
        warehouse.address = QStringLiteral("%1 Harbour Road").arg(w + 1);
        state.warehouses.append(warehouse);
    }
    state.stockLevels.reserve(levels);
    for (int i = 0; i < levels; ++i) {
        StockLevel level;
        level.productId = QStringLiteral("p-%1").arg(i % products);
        level.productVariantId = QStringLiteral("v-%1").arg(i % products);
        level.warehouseId = QStringLiteral("wh-%1").arg(i % benchWarehouses);
        level.stockLocationId = QStringLiteral("bin-%1").arg(i);
        level.binLocation = QStringLiteral("A - %1 - R%2 - B%3").arg(i % 20).arg(i % 7).arg(i);
        // Every level of a product holds the same, so about a third of the products fall at or
        // below their low threshold, some at or below zero.
        level.quantity = ((i % products) * 37 + serial * 11) % 25 - 2;
        state.stockLevels.append(level);
    }
    state.movements.reserve(movements);
    for (int i = 0; i < movements; ++i) {
        StockMovement m;
        m.id = QStringLiteral("m-%1").arg(i);
        m.productId = QStringLiteral("p-%1").arg(i % products);
        if (i % 3 != 0)
            m.fromWarehouseId = QStringLiteral("wh-%1").arg(i % benchWarehouses);
        if (i % 3 != 1)
            m.toWarehouseId = QStringLiteral("wh-%1").arg((i + 1) % benchWarehouses);
        m.quantity = 1 + i % 40;
        m.type = i % 2 ? QStringLiteral("Transfer") : QStringLiteral("Procurement");
        m.occurredAt = QDateTime(QDate(2026, 1, 1), QTime(8, 0), Qt::UTC).addSecs(i * 60LL);
        m.note = QStringLiteral("Inter-warehouse rebalance %1").arg(i);
        m.reference = QStringLiteral("TR-%1").arg(1767600000000LL + i);
        state.movements.append(m);
    }
    return state;
}

// A key typed into the field as the user types it: the field's edit signal runs the search.
void typeKey(QLineEdit* edit, Qt::Key key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(edit, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(edit, &release);
}

// Keystrokes into an already typed search "sku-00": one more digit, then back again.
bench::ActionSpread keystrokes(QWidget* page, StockLevelsPanel* panel) {
    QLineEdit* edit = panel->searchField()->lineEdit();
    edit->setFocus();
    for (const QChar c : QStringLiteral("sku-00"))
        typeKey(edit, Qt::Key_unknown, QString(c));
    page->repaint();
    return bench::stepSpreadMs(
        [&](int run) {
            if (run % 2 == 0)
                typeKey(edit, Qt::Key_1, QStringLiteral("1"));
            else
                typeKey(edit, Qt::Key_Backspace, QString());
            page->repaint();
        },
        15);
}

// Next page of the pager, wrapping to the first.
bench::ActionSpread pageChanges(QWidget* page, TablePagination* pager) {
    return bench::actionSpreadMs(
        [&] {
            const int next =
                pager->currentPage() + 1 < pager->totalPages() ? pager->currentPage() + 1 : 0;
            Q_EMIT pager->pageChanged(next);
            page->repaint();
        },
        15);
}

} // namespace

int main(int argc, char** argv) {
    bench::OffscreenApplication app(argc, argv);
    const int levels = bench::countArgument(argc, argv, 10000);
    const int products = argc > 2 ? std::max(1, atoi(argv[2])) : 2000;
    const int movements = argc > 3 ? std::max(1, atoi(argv[3])) : 10000;

    state::ProviderContainer container;
    testing::holdCatalogStates(container);
    testing::holdCatalog(container, benchProducts(products));
    testing::holdInventory(container, benchStock(levels, products, movements, 0));

    // The shell's idle warm-up, which the client runs once its window is up, before any page.
    QWidget shell;
    shell.resize(1440, 900);
    shell.show();
    QCoreApplication::processEvents();
    const bench::ActionSpread warmUp = bench::shellIdleWarmUp();

    // Each page in a window of its own, left idle after its first frame as it is before anyone
    // can act on it.
    const auto window = [](QWidget* page) {
        auto* w = new QWidget;
        w->resize(1440, 900);
        page->setParent(w);
        page->resize(w->size());
        w->show();
        QCoreApplication::processEvents();
        bench::idleAfterFirstFrame();
        return w;
    };

    auto* inventory = new InventoryScreen(container);
    QWidget* inventoryWindow = window(inventory);
    const bench::ActionSpread inventoryKeys = keystrokes(inventory, inventory->stockPanel());
    inventory->stockPanel()->searchField()->lineEdit()->clear();
    Q_EMIT inventory->stockPanel()->searchField()->changed(QString());
    const bench::ActionSpread stockPages =
        pageChanges(inventory, inventory->stockPanel()->findChild<TablePagination*>(
                                   inventorypage::name::stockPrefix + QStringLiteral("Pager")));
    inventory->tabs()->setCurrentIndex(1);
    QCoreApplication::processEvents();
    const bench::ActionSpread logPages =
        pageChanges(inventory, inventory->findChild<TablePagination*>(
                                   inventorypage::name::movementsPrefix + QStringLiteral("Pager")));
    delete inventoryWindow;

    auto* overview = new StockOverviewScreen(container);
    QWidget* overviewWindow = window(overview);
    const bench::ActionSpread overviewKeys = keystrokes(overview, overview->panel());
    delete overviewWindow;

    auto* lowStock = new LowStockScreen(container);
    QWidget* lowStockWindow = window(lowStock);
    std::vector<InventoryState> lists;
    for (int i = 0; i < 15; ++i)
        lists.push_back(benchStock(levels, products, 1, i + 1));
    const bench::ActionSpread classify = bench::stepSpreadMs(
        [&](int run) {
            testing::holdInventory(container, lists[std::size_t(run)]);
            lowStock->repaint();
        },
        15);
    const std::size_t flagged = lowStock->groups().critical.size() + lowStock->groups().low.size() +
                                lowStock->groups().outOfStock.size();
    delete lowStockWindow;

    std::printf("stock pages, %d stock levels over %d products and %d warehouses, %d movements "
                "(ms of UI-thread work including the repaint, 15 runs: median, worst and first, "
                "wall clock and CPU time)\n",
                levels, products, benchWarehouses, movements);
    bench::printSpreadHeader();
    bench::printSpreadRow("shell's idle warm-up, a step", warmUp);
    bench::printSpreadRow("inventory search keystroke", inventoryKeys);
    bench::printSpreadRow("overview search keystroke", overviewKeys);
    bench::printSpreadRow("low-stock classification", classify);
    bench::printSpreadRow("stock table page change", stockPages);
    bench::printSpreadRow("movement log page change", logPages);
    std::printf("  (%zu products flagged in the last classification)\n", flagged);
    bench::printPageFooter();
    return 0;
}
