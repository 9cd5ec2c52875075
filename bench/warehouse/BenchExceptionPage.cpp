// The returns, replenishment and quarantine page with 2,000 dispatched orders (3 lines each),
// 2,000 quarantine items and 400 bins: each tab built and painted (the returns tab as the
// warehouse state arrives, the quarantine tab as its list arrives, the replenishment tab as it
// is shown), switching between the tabs, and each dialog opening with its first paint. Prints
// milliseconds per step, median and worst of the runs, wall clock and CPU time.
#include "../../tests/features/warehouse/HeldWarehouseState.h"
#include "../common/ActionTiming.h"
#include "../common/BenchFigures.h"
#include "../common/PageBench.h"

#include "core/state/Providers.h"
#include "core/theme/AppTheme.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/ExpandableCard.h"
#include "core/widgets/FieldDialog.h"
#include "core/widgets/IconTabBar.h"
#include "features/inventory/data/InventoryExceptionRepository.h"
#include "features/warehouse/presentation/exceptions/CustomerReturnsTab.h"
#include "features/warehouse/presentation/exceptions/InventoryExceptionScreen.h"
#include "features/warehouse/presentation/exceptions/InventoryExceptionTexts.h"
#include "features/warehouse/presentation/exceptions/LazyCardList.h"
#include "features/warehouse/presentation/exceptions/QuarantineTab.h"
#include "features/warehouse/presentation/exceptions/ReplenishmentTab.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace kiv;

namespace {

// Builds the state by index arithmetic alone, so every run and every machine gets the same data.
// All the orders carry the dispatched status.
WarehouseState exceptionState(int dispatches, int bins) {
    static const QStringList kinds{"storage", "pick_face", "reserve", "quarantine", "damaged"};
    static const QStringList names{"USB-C Cable 1 m", "Wireless Mouse", "A4 Paper, 500 sheets"};
    WarehouseState state;
    for (int b = 0; b < bins; ++b) {
        BinLocation bin;
        bin.id = QStringLiteral("bin-%1").arg(b);
        // A hundred bins go to a warehouse, ten to an aisle: bin 237 lands in wh-2, aisle 23, rack
        // 7, and its kind is the entry at 237 % 5 = 2, "reserve". With 400 bins each kind occurs
        // 80 times.
        bin.warehouseId = QStringLiteral("wh-%1").arg(b / 100);
        bin.zone = QStringLiteral("A");
        bin.aisle = QString::number(b / 10);
        bin.rack = QString::number(b % 10);
        bin.code = QStringLiteral("A-%1").arg(b);
        bin.kind = kinds[b % kinds.size()];
        state.bins.append(bin);
    }
    for (int i = 0; i < dispatches; ++i) {
        DispatchTask task;
        task.id = QStringLiteral("dispatch-%1").arg(i);
        task.dispatchNumber = QStringLiteral("DSP-%1").arg(100000 + i);
        task.salesOrderRef = QStringLiteral("SO-%1").arg(500000 + i);
        task.customer = QStringLiteral("Customer %1 Trading Company").arg(i);
        task.status = DispatchTask::dispatched;
        // The line number also indexes names, which has exactly three entries, so a higher bound
        // here needs more names.
        for (int line = 0; line < 3; ++line) {
            DispatchItem item;
            item.id = QStringLiteral("item-%1-%2").arg(i).arg(line);
            item.productName = names[line];
            item.productSku = QStringLiteral("SKU-%1").arg(line);
            item.quantity = 1 + (i + line) % 9;
            task.items.append(item);
        }
        state.dispatchTasks.append(task);
    }
    return state;
}

// Quantities stay between 1 and 7 and the variants repeat after 50: item 53 is variant-3 with a
// quantity of 1 + 53 % 7 = 5.
std::vector<QuarantineItem> quarantineItems(int count) {
    std::vector<QuarantineItem> items;
    for (int i = 0; i < count; ++i)
        items.push_back({QStringLiteral("q-%1").arg(i), QStringLiteral("variant-%1").arg(i % 50),
                         double(1 + i % 7), QStringLiteral("Damaged in transit, case %1").arg(i)});
    return items;
}

// Times step (with the repaint the caller puts in it) after an untimed before, runs times;
// after tidies up untimed.
bench::ActionSpread timedSpread(int runs, const std::function<void()>& before,
                                const std::function<void()>& step,
                                const std::function<void()>& after) {
    std::vector<double> wall;
    std::vector<double> cpu;
    for (int i = 0; i < runs; ++i) {
        before();
        QElapsedTimer timer;
        timer.start();
        // The processor clock is read inside the wall clock's span, so storing its figure counts
        // towards wall time only. Whatever step leaves queued falls to after, outside both
        // figures.
        const double cpuStart = bench::threadCpuMillis();
        step();
        cpu.push_back(bench::threadCpuMillis() - cpuStart);
        wall.push_back(double(timer.nsecsElapsed()) / 1e6);
        after();
    }
    return bench::spreadOf(std::move(wall), std::move(cpu));
}

} // namespace

int main(int argc, char** argv) {
    bench::OffscreenApplication app(argc, argv);
    const int count = bench::countArgument(argc, argv, 2000);
    const int runs = 15;

    state::ProviderContainer container;
    // The provider below holds this list by reference and copies it on each load, so it must stay
    // alive and unchanged while the page can still reload.
    const std::vector<QuarantineItem> items = quarantineItems(count);
    container.overrideWith(
        quarantineProvider,
        [&items](state::Ref&) -> QCoro::Task<std::vector<QuarantineItem>> { co_return items; });
    testing::HeldWarehouse& warehouse = testing::holdWarehouse(container);
    // The number of bins stays at 400 whatever count is given, so only orders and quarantine items
    // scale with the argument.
    const WarehouseState full = exceptionState(count, 400);

    // Declared after the container and therefore destroyed before it, taking its child, the page,
    // along while the container still exists.
    QWidget window;
    window.resize(1440, 900);
    auto* page = new InventoryExceptionScreen(container, &window);
    // No layout manages the page inside the window, so it gets its size by hand. Being a child
    // created before show(), it becomes visible together with the window.
    page->resize(window.size());
    window.show();
    QCoreApplication::processEvents();

    // What the event loop does for the next frame: the pending layouts, then the paint.
    const auto frame = [&window] {
        // Handling one layout request can post another for an enclosing widget, hence the repeated
        // passes. Events of other types stay queued until settle, which the measurements call
        // untimed.
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // repaint() paints before it returns, whereas update() would only queue the paint and let
        // it slip out of the timed step.
        window.repaint();
    };
    const auto settle = [] {
        QCoreApplication::processEvents();
        // processEvents() leaves deferred deletions pending when no event loop is running, as
        // here, so they are sent explicitly. Otherwise discarded widgets would pile up from run to
        // run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };

    // Each run starts from an empty state, so the whole tab is built every time.
    const bench::ActionSpread returns = timedSpread(
        runs,
        [&] {
            warehouse.hold(WarehouseState{});
            settle();
        },
        [&] {
            warehouse.hold(full);
            frame();
        },
        settle);

    // The quarantine tab has to be the current one before its list is reloaded, or the repaint
    // would not include it.
    page->tabs()->setCurrentIndex(1);
    settle();
    const bench::ActionSpread quarantine = timedSpread(
        runs, [] {},
        [&] {
            // Invalidating makes the provider answer again with the same items. No empty list is
            // put in between, unlike in the returns measurement.
            container.invalidate(quarantineProvider);
            frame();
        },
        settle);

    const bench::ActionSpread replenishment = timedSpread(
        runs,
        [&] {
            // Going back to the returns tab, painted and settled, makes each timed step a real
            // change from tab 0 to tab 2.
            page->tabs()->setCurrentIndex(0);
            frame();
            settle();
        },
        [&] {
            page->tabs()->setCurrentIndex(2);
            frame();
        },
        settle);

    int next = 0;
    const bench::ActionSpread switching = timedSpread(
        runs, [] {},
        [&] {
            // The previous measurement ended on tab 2, so even the first step changes tabs: 2 to
            // 0, 0 to 1, 1 to 2, and so on. The 15 runs make five full rounds.
            page->tabs()->setCurrentIndex(next++ % 3);
            frame();
        },
        settle);

    // Dialogs: opened and painted; closing them (and their deletion) is not timed.
    const auto dialogSpread = [&](int tab, const std::function<FieldDialog*()>& open) {
        page->tabs()->setCurrentIndex(tab);
        settle();
        // Shared by the two lambdas below: the timed step stores the dialog it opened and the
        // untimed one closes it. Both run before timedSpread returns, so capturing a local by
        // reference holds.
        FieldDialog* dialog = nullptr;
        return timedSpread(
            runs, [] {},
            [&] {
                dialog = open();
                frame();
            },
            [&] {
                // When open yields no dialog, the run has nothing to close and merely settles.
                if (dialog)
                    dialog->finish(false);
                settle();
            });
    };
    page->tabs()->setCurrentIndex(0);
    QCoreApplication::processEvents();
    // The cast is unchecked, so the first entry of the returns list must be an ExpandableCard.
    auto* card = static_cast<ExpandableCard*>(page->returns()->list()->cardAt(0));
    card->setExpanded(true);
    QCoreApplication::processEvents();
    // Looked up once the card is expanded and its events have run. The same pointer is clicked in
    // every run, so the warehouse state must not be replaced from here on, as that could rebuild
    // the card.
    auto* receive = card->findChild<AppButton*>(exceptionpage::names::receiveButton);
    const bench::ActionSpread receiveDialog = dialogSpread(0, [&] {
        receive->click();
        return page->returns()->dialog();
    });
    const bench::ActionSpread restockDialog = dialogSpread(1, [&] {
        // The action is invoked directly on the tab rather than through a button, so no click
        // handling is in this figure, unlike for the receive and transfer dialogs.
        page->quarantine()->choose(items.front(), exceptionpage::QuarantineAction::Restock);
        return page->quarantine()->dialog();
    });
    const bench::ActionSpread writeOffDialog = dialogSpread(1, [&] {
        page->quarantine()->choose(items.back(), exceptionpage::QuarantineAction::WriteOff);
        return page->quarantine()->dialog();
    });
    // findChild searches the whole page, hidden tabs included, so the button can be fetched before
    // dialogSpread switches to tab 2.
    auto* transfer = page->findChild<AppButton*>(exceptionpage::names::createTransfer);
    const bench::ActionSpread transferDialog = dialogSpread(2, [&] {
        transfer->click();
        return page->replenishment()->dialog();
    });

    // One count sizes both the orders and the quarantine items, so it is printed twice. The 400 is
    // plain text and must follow the argument given to exceptionState.
    std::printf("returns page, %d dispatched orders of 3 lines, %d quarantine items, 400 bins "
                "(%d runs; ms of UI-thread work including the repaint)\n",
                count, count, runs);
    bench::printSpreadHeader();
    bench::printSpreadRow("returns tab arrives", returns);
    bench::printSpreadRow("quarantine tab arrives", quarantine);
    bench::printSpreadRow("replenishment tab shown", replenishment);
    bench::printSpreadRow("tab switch", switching);
    bench::printSpreadRow("receive return dialog", receiveDialog);
    bench::printSpreadRow("restock dialog", restockDialog);
    bench::printSpreadRow("write-off dialog", writeOffDialog);
    bench::printSpreadRow("transfer dialog", transferDialog);
    bench::printPageFooter();
    return 0;
}
