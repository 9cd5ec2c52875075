// The stock adjustments page's work on the UI thread with 10,000 stock movements in the
// state (unless given): a new movement list arriving (the filter to manual adjustments and
// the first page) and a page change, each followed by the repaint that puts it on screen.
// Prints milliseconds per action (median and worst of the runs) and the peak memory.
#include "../../tests/features/catalog/HeldCatalogStates.h"
#include "../common/ActionTiming.h"
#include "../common/BenchFigures.h"
#include "../common/PageBench.h"

#include "core/state/Providers.h"
#include "core/theme/AppTheme.h"
#include "features/inventory/presentation/adjustments/StockAdjustmentScreen.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

using namespace kiv;

namespace {

CatalogState productsOf(int count) {
    CatalogState state;
    for (int i = 0; i < count; ++i) {
        Product p;
        p.id = QStringLiteral("p-%1").arg(i);
        p.name = QStringLiteral("Product %1").arg(i);
        p.sku = QStringLiteral("SKU-%1").arg(i, 6, 10, QLatin1Char('0'));
        state.products.append(p);
    }
    return state;
}

// Movements of every type, every third a manual adjustment, over the products and four
// warehouses; serial makes each list a new one.
InventoryState movementsOf(int count, int products, int serial) {
    static const QStringList types{QStringLiteral("Manual Adjustment"), QStringLiteral("Transfer"),
                                   QStringLiteral("Procurement")};
    InventoryState state;
    for (int w = 0; w < 4; ++w) {
        WarehouseLocation warehouse;
        warehouse.id = QStringLiteral("wh-%1").arg(w);
        warehouse.name = QStringLiteral("Warehouse %1").arg(w);
        warehouse.code = QStringLiteral("W%1").arg(w);
        state.warehouses.append(warehouse);
    }
    state.movements.reserve(count);
    for (int i = 0; i < count; ++i) {
        StockMovement m;
        m.id = QStringLiteral("m-%1-%2").arg(serial).arg(i);
        m.productId = QStringLiteral("p-%1").arg(i % products);
        m.type = types[(i + serial) % types.size()];
        if (i % 2 == 0)
            m.toWarehouseId = QStringLiteral("wh-%1").arg(i % 4);
        else
            m.fromWarehouseId = QStringLiteral("wh-%1").arg(i % 4);
        m.quantity = 1 + i % 40;
        m.occurredAt = QDateTime(QDate(2026, 1, 1), QTime(8, 0), Qt::UTC).addSecs(i * 60LL);
        m.note = QStringLiteral("Counted again after the move %1").arg(i);
        m.reference = QStringLiteral("MAN-%1").arg(1767600000000LL + i);
        state.movements.append(m);
    }
    return state;
}

} // namespace

int main(int argc, char** argv) {
    bench::OffscreenApplication app(argc, argv);
    const int count = bench::countArgument(argc, argv, 10000);
    const int products = 500;

    state::ProviderContainer container;
    testing::holdCatalogStates(container);
    testing::holdCatalog(container, productsOf(products));
    testing::holdInventory(container, movementsOf(count, products, 0));

    QWidget window;
    window.resize(1440, 900);
    auto* page = new StockAdjustmentScreen(container, &window);
    page->resize(window.size());
    window.show();
    QCoreApplication::processEvents();

    // Each run's list is made before the timing: the page's share is the filter, the page of
    // rows, the table and the repaint.
    std::vector<InventoryState> lists;
    for (int i = 0; i < 15; ++i)
        lists.push_back(movementsOf(count, products, i + 1));
    const bench::ActionSpread arrive = bench::actionSpreadMs(
        [&, run = 0]() mutable {
            testing::holdInventory(container, lists[std::size_t(run++)]);
            page->repaint();
        },
        15);
    int pageIndex = 0;
    const bench::ActionSpread pageChange = bench::actionSpreadMs(
        [&] {
            page->setPage(++pageIndex % 100);
            page->repaint();
        },
        15);
    const bench::ActionSpread sizeChange = bench::actionSpreadMs(
        [&, big = false]() mutable {
            big = !big;
            page->setPageSize(big ? 100 : 10);
            page->repaint();
        },
        15);

    std::printf("stock adjustments page, %d movements (%d manual adjustments), %d products "
                "(ms of UI-thread work including the repaint, 15 runs: median / worst wall clock, "
                "median / worst CPU time)\n",
                count, page->shownPage().total, products);
    bench::printSpreadHeader();
    const auto print = bench::printSpreadRow;
    print("movements arrive (filter)", arrive);
    print("page change", pageChange);
    print("page size 10 <-> 100", sizeChange);
    bench::printPageFooter();
    return 0;
}
