// The warehouse list's cards: 500 warehouses with 12 bins and 40 stock entries each. Times the
// first build (rows derived, cards laid out and painted), a rebuild after a state change, and
// scrolling by one card and by one screen, each with the repaint that shows it, after the
// warm-up the shell runs when idle. Prints the median, the worst and the first step in
// milliseconds (wall clock and CPU time).
#include "../common/ActionTiming.h"
#include "../common/BenchFigures.h"
#include "../common/PageBench.h"

#include "core/theme/AppTheme.h"
#include "features/warehouse/presentation/warehouses/WarehouseCardList.h"

#include <QApplication>
#include <QScrollBar>

#include <cstdio>

using namespace kiv;

namespace {

// Three flat lists, as warehouseCardRows takes them; bins and stock point to their warehouse by
// warehouseId, not by nesting.
struct Lists {
    QList<WarehouseLocation> warehouses;
    QList<BinLocation> bins;
    QList<StockLevel> stock;
};

// Fills every field from the loop indexes with nothing random, so two runs with the same count
// time the same data.
Lists benchLists(int count) {
    static const QStringList statuses{"active", "Maintenance", "inactive", "active"};
    Lists lists;
    for (int i = 0; i < count; ++i) {
        const QString id = QStringLiteral("w-%1").arg(i);
        WarehouseLocation warehouse{
            .id = id,
            .name = QStringLiteral("Regional Distribution Hub %1").arg(i),
            .code = QStringLiteral("RDH-%1").arg(i),
            .address = QStringLiteral("%1 Harbour Road, Industrial Estate, Boston").arg(i),
            .status = statuses[i % statuses.size()],
            .receivingDockCount = i % 5,
            .dispatchDockCount = i % 7,
        };
        // Every third warehouse is left without a latitude: 3 gets none, while 4 gets 42.004.
        if (i % 3)
            warehouse.latitude = 42.0 + i / 1000.0;
        lists.warehouses.append(warehouse);
        // The i % 9 in the loop condition skips the loop for warehouses 0, 9, 18 and so on, so the
        // list also holds warehouses without bins.
        for (int b = 0; i % 9 && b < 12; ++b)
            lists.bins.append(BinLocation{.id = id + QString::number(b), .warehouseId = id});
        // Stock sits on the warehouse's own id with an empty binLocation, not in one of its bins.
        // At 500 warehouses this makes 20,000 entries over the same 40 product ids.
        for (int s = 0; s < 40; ++s)
            lists.stock.append(StockLevel{.productVariantId = QString::number(s),
                                          .stockLocationId = id,
                                          .productId = QString::number(s),
                                          .warehouseId = id,
                                          .binLocation = {}});
    }
    return lists;
}

} // namespace

int main(int argc, char** argv) {
    bench::OffscreenApplication app(argc, argv);
    const int count = bench::countArgument(argc, argv, 500);
    const Lists lists = benchLists(count);

    QWidget window;
    window.resize(1440, 900);
    window.show();
    QCoreApplication::processEvents();
    // Runs before the first list exists, so that warm-up work is not counted in the first build.
    const bench::ActionSpread warmUp = bench::shellIdleWarmUp();

    WarehouseCardList* list = nullptr;
    const bench::ActionSpread build = bench::actionSpreadMs(
        [&] {
            // The first run deletes a null pointer, which does nothing; later runs also time the
            // removal of the previous list. The list of the last run stays for the measurements
            // below.
            delete list;
            list = new WarehouseCardList([](const WarehouseCardRow&, WarehouseAction) {}, &window);
            list->setGeometry(0, 0, 1200, 800);
            list->setRows(warehouseCardRows(lists.warehouses, lists.bins, lists.stock));
            list->show();
            // repaint() paints before it returns, so painting falls inside the timed step;
            // update() would only queue it.
            list->repaint();
        },
        9);
    const bench::ActionSpread rebuild = bench::actionSpreadMs(
        [&] {
            list->setRows(warehouseCardRows(lists.warehouses, lists.bins, lists.stock));
            list->repaint();
        },
        9);
    QScrollBar* bar = list->verticalScrollBar();
    const int card = list->visualRect(list->model()->index(0, 0)).height();
    const bench::ActionSpread scrollCard = bench::actionSpreadMs(
        [&] {
            // Goes back to the top when the next step would reach the end, so the bar keeps
            // moving. With a maximum of 1000 and cards of 300 it runs 0, 300, 600, 900, 0.
            bar->setValue(bar->value() + card >= bar->maximum() ? 0 : bar->value() + card);
            list->repaint();
        },
        60);
    const bench::ActionSpread scrollPage = bench::actionSpreadMs(
        [&] {
            const int next = bar->value() + bar->pageStep();
            bar->setValue(next >= bar->maximum() ? 0 : next);
            list->repaint();
        },
        60);

    std::printf("warehouse cards, %d warehouses (ms of UI-thread work including the repaint)\n",
                count);
    bench::printSpreadHeader();
    const auto print = bench::printSpreadRow;
    print("shell's idle warm-up, a step", warmUp);
    print("first build", build);
    print("rebuild on a change", rebuild);
    print("scroll one card", scrollCard);
    print("scroll one screen", scrollPage);
    bench::printPageFooter();
    // The window owns the list and deletes it; declared after app, it is destroyed first, as
    // widgets must not outlive the application object.
    return 0;
}
