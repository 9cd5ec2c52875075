// The dispatch page's work on the UI thread with 2,000 dispatches of 5 lines each: the list
// arriving (model, layout and the first paint), a scroll step of the list, and a pick toggle
// in the open checklist (the notifier's new state, both rebuilds and the repaint that shows
// them). Prints milliseconds per step, median and worst of the runs, wall clock and CPU time.
#include "../../tests/features/warehouse/HeldWarehouseState.h"
#include "../common/ActionTiming.h"
#include "../common/BenchFigures.h"
#include "../common/PageBench.h"

#include "core/state/Providers.h"
#include "core/theme/AppTheme.h"
#include "features/warehouse/data/WarehouseNotifier.h"
#include "features/warehouse/presentation/dispatch/DispatchListView.h"
#include "features/warehouse/presentation/dispatch/DispatchScreen.h"
#include "features/warehouse/presentation/dispatch/PickingDialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

using namespace kiv;

namespace {

WarehouseState dispatchesOf(int count) {
    WarehouseState state;
    const QStringList statuses = {DispatchTask::picking, DispatchTask::picking,
                                  DispatchTask::packed, DispatchTask::dispatched,
                                  DispatchTask::cancelled};
    const QStringList names = {"USB-C Cable 1 m", "Wireless Mouse", "A4 Paper, 500 sheets",
                               "Desk Lamp LED", "Laptop Stand"};
    for (int b = 0; b < 50; ++b) {
        BinLocation bin;
        bin.id = QStringLiteral("bin-%1").arg(b);
        bin.zone = QStringLiteral("A");
        bin.aisle = QString::number(b / 10);
        bin.rack = QString::number(b % 10);
        bin.code = QStringLiteral("A-%1").arg(b);
        state.bins.append(bin);
    }
    for (int i = 0; i < count; ++i) {
        DispatchTask task;
        task.id = QStringLiteral("dispatch-%1").arg(i);
        task.dispatchNumber = QStringLiteral("DSP-%1").arg(100000 + i);
        task.salesOrderRef = QStringLiteral("SO-%1").arg(500000 + i);
        task.customer = QStringLiteral("Customer %1 Trading Company").arg(i);
        task.status = statuses[i % statuses.size()];
        for (int line = 0; line < 5; ++line) {
            DispatchItem item;
            item.id = QStringLiteral("item-%1-%2").arg(i).arg(line);
            item.productId = QStringLiteral("variant-%1").arg(line);
            item.productName = names[line];
            item.productSku = QStringLiteral("SKU-%1").arg(line);
            item.quantity = 1 + (i + line) % 9;
            item.stockLocationId = QStringLiteral("bin-%1").arg((i + line) % 50);
            item.isPicked = (i + line) % 3 == 0;
            task.items.append(item);
        }
        state.dispatchTasks.append(task);
    }
    return state;
}

// What the notifier does for a toggle: a new list with one line's flag changed.
WarehouseState withToggled(const WarehouseState& state, const QString& dispatchId, int line) {
    QList<DispatchTask> tasks = state.dispatchTasks;
    for (DispatchTask& task : tasks) {
        if (task.id != dispatchId)
            continue;
        QList<DispatchItem> items = task.items;
        items[line] = items[line].copyWith({.isPicked = !items[line].isPicked});
        task = task.copyWith({.items = items});
    }
    return state.copyWith({.dispatchTasks = tasks});
}

} // namespace

int main(int argc, char** argv) {
    bench::OffscreenApplication app(argc, argv);
    const int count = bench::countArgument(argc, argv, 2000);
    const int runs = 15;

    state::ProviderContainer container;
    testing::HeldWarehouse& warehouse = testing::holdWarehouse(container);
    const WarehouseState full = dispatchesOf(count);

    QWidget window;
    window.resize(1440, 900);
    auto* page = new DispatchScreen(container, &window);
    page->resize(window.size());
    window.show();
    QCoreApplication::processEvents();
    bench::idleAfterFirstFrame();

    // Each run starts from an empty page, so the whole list arrives every time.
    const bench::ActionSpread arrive = bench::stepSpreadMs(
        [&](int) {
            warehouse.hold(WarehouseState{});
            QCoreApplication::processEvents();
            warehouse.hold(full);
            window.repaint();
        },
        runs);

    // Scrolling and toggling paint what they change through the event loop, as on screen.
    QScrollBar* bar = page->list()->verticalScrollBar();
    const bench::ActionSpread scroll = bench::stepSpreadMs(
        [&](int run) {
            bar->setValue((run * 3 * bar->pageStep() / 2) % std::max(1, bar->maximum()));
            QCoreApplication::processEvents();
        },
        runs);
    bar->setValue(0);
    QCoreApplication::processEvents();

    auto* dialog = new PickingDialog(page, container, full.dispatchTasks.first(), full.bins);
    dialog->open();
    QCoreApplication::processEvents();
    WarehouseState current = full;
    int toggles = 0;
    const auto toggleOnce = [&] {
        current = withToggled(current, full.dispatchTasks.first().id, toggles++ % 5);
        warehouse.hold(current);
    };
    const bench::ActionSpread toggle = bench::stepSpreadMs(
        [&](int) {
            toggleOnce();
            QCoreApplication::processEvents();
        },
        runs);
    const bench::ActionSpread toggleWhole = bench::stepSpreadMs(
        [&](int) {
            toggleOnce();
            window.repaint();
        },
        runs);

    std::printf("dispatch page, %d dispatches of 5 lines (%d runs; ms of UI-thread work including "
                "the repaint)\n",
                count, runs);
    bench::printSpreadHeader();
    const auto print = bench::printSpreadRow;
    print("list arrives", arrive);
    print("scroll step", scroll);
    print("pick toggle", toggle);
    print("  whole window redrawn", toggleWhole);
    bench::printPageFooter();
    return 0;
}
