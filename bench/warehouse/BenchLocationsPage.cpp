// The locations page's work on the UI thread for one user action, with 20,000 bins over 10
// warehouses: a search keystroke, a filter apply and a page change, each followed by the
// repaint that puts it on screen, and the QR label dialog from the row action to its first
// frame, after the shell's and the page's idle warm-ups as the client runs them. Prints the
// median, the worst and the first of several runs in milliseconds, wall clock and CPU.
#include "../../tests/features/warehouse/HeldWarehouseState.h"
#include "../common/ActionTiming.h"
#include "../common/BenchFigures.h"
#include "../common/PageBench.h"

#include "core/theme/AppTheme.h"
#include "core/widgets/PagedListState.h"
#include "features/warehouse/presentation/locations/BinLabelDialog.h"
#include "features/warehouse/presentation/locations/LocationsScreen.h"

#include <QApplication>

#include <cstdio>

using namespace kiv;

namespace {

constexpr int runs = 15;

WarehouseState binsOf(int count, int warehouseCount) {
    static const QStringList kinds{"storage",  "pick_face", "reserve",    "receiving",
                                   "dispatch", "returns",   "quarantine", "staging"};
    static const QStringList statuses{"active", "active", "blocked", "maintenance", "restricted"};
    WarehouseState state;
    for (int w = 0; w < warehouseCount; ++w)
        state.warehouses.append(WarehouseLocation{.id = QStringLiteral("wh-%1").arg(w),
                                                  .name = QStringLiteral("Warehouse %1").arg(w),
                                                  .code = QStringLiteral("W%1").arg(w)});
    state.bins.reserve(count);
    for (int i = 0; i < count; ++i) {
        const int w = i % warehouseCount;
        state.bins.append(
            BinLocation{.id = QStringLiteral("bin-%1").arg(i),
                        .warehouseId = QStringLiteral("wh-%1").arg(w),
                        .zone = QStringLiteral("Zone %1").arg(QChar(u'A' + i % 6)),
                        .aisle = QStringLiteral("%1").arg(i / 40 % 100, 2, 10, QLatin1Char('0')),
                        .rack = QString::number(i % 12),
                        .code = QStringLiteral("W%1-%2").arg(w).arg(i, 5, 10, QLatin1Char('0')),
                        .itemCount = double(i * 13 % 700),
                        .maxCapacity = 500,
                        .kind = kinds[i % kinds.size()],
                        .status = statuses[i % statuses.size()],
                        .pickSequence = i + 1,
                        .qrCode = QStringLiteral("BIN-W%1-%2").arg(w).arg(i)});
    }
    return state;
}

using Figure = bench::ActionSpread;

} // namespace

int main(int argc, char** argv) {
    bench::OffscreenApplication app(argc, argv);
    const int count = bench::countArgument(argc, argv, 20000);
    const int warehouseCount = 10;

    state::ProviderContainer container;
    testing::holdWarehouse(container).hold(binsOf(count, warehouseCount));

    QWidget window;
    window.resize(1440, 900);
    window.show();
    QCoreApplication::processEvents();
    // The shell's window warms the page kit once idle, before anyone can open a page; the
    // page, built and painted with its bins, then idles after its first frame (its own
    // warm-up runs there) before anyone can act on it.
    const Figure warmUp = bench::shellIdleWarmUp();
    bench::FirstVisits visits;
    LocationsScreen* page =
        visits.visit(window, [&] { return new LocationsScreen(container, &window); });

    // The change, its repaint and the deletion of the rows' widgets it retired, which the
    // event loop does in the same pass.
    const auto onScreen = [&](const std::function<void()>& change) {
        return bench::actionSpreadMs(
            [&] {
                change();
                page->repaint();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            },
            runs);
    };
    bool toggle = false;
    const Figure keystroke = onScreen([&] {
        toggle = !toggle;
        page->setSearchText(toggle ? QStringLiteral("bin-w3-1") : QStringLiteral("bin-w3-"));
    });
    page->setSearchText(QString());
    const Figure filter = onScreen([&] {
        toggle = !toggle;
        page->applyFilters(toggle ? LocationFilters{.warehouseId = "wh-4",
                                                    .types = {"Pick Face", "Storage"},
                                                    .statuses = {"Active"}}
                                  : LocationFilters{.warehouseId = LocationFilters::allWarehouses,
                                                    .types = {"Reserve"},
                                                    .statuses = {}});
    });
    page->applyFilters({});
    int pageIndex = 0;
    const Figure pageChange = onScreen([&] { page->list()->setPage(++pageIndex % 400); });

    const Figure label = bench::actionSpreadMs(
        [&] {
            page->runAction(page->pageRows().at(3), BinAction::ViewLabel);
            window.repaint();
            page->labelDialog()->finish(false);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        },
        runs);

    // What a bin removed by a delete costs the page before it repaints: the state's new list
    // of the bins left and the search and filters run over them. Without a search or a filter
    // that reads the index, the page brings the index up to the bins left once it is idle; with
    // one, in the same turn. A reload's list is indexed whole in the same way.
    const QList<BinLocation> bins = container.read(warehouseProvider).bins;
    const LocationSearchIndex full = LocationSearchIndex::of(bins);
    const LocationQuery searched{.search = QStringLiteral("w3-"), .filters = {}};
    qsizetype left = 0;
    const auto deleteSpread = [&](bool search) {
        return bench::stepSpreadMs(
            [&](int run) {
                QList<BinLocation> shorter = bins;
                shorter.removeAt(run * 997 % shorter.size());
                if (search) {
                    const LocationSearchIndex index =
                        LocationSearchIndex::updated(full, bins, shorter);
                    left = matchingBins(index, shorter, searched).size();
                } else {
                    left = matchingBins(full, shorter, LocationQuery{}).size();
                }
            },
            runs);
    };
    const Figure afterDelete = deleteSpread(false);
    const Figure afterDeleteSearched = deleteSpread(true);
    QList<BinLocation> shorter;
    const Figure deleteIndex = bench::stepSpreadMs(
        [&](int) { left = LocationSearchIndex::updated(full, bins, shorter).texts.size(); }, runs,
        [&](int run) {
            shorter = bins;
            shorter.removeAt(run * 997 % shorter.size());
        });
    const Figure reload = bench::actionSpreadMs(
        [&] { left = matchingBins(full, bins, LocationQuery{}).size(); }, runs);
    const Figure reloadSearched = bench::actionSpreadMs(
        [&] { left = matchingBins(LocationSearchIndex::of(bins), bins, searched).size(); }, runs);

    std::printf("locations page, %d bins over %d warehouses (%d runs; ms of UI-thread work "
                "including the repaint: median and worst wall clock, median and worst CPU)\n",
                count, warehouseCount, runs);
    bench::printSpreadHeader();
    bench::printSpreadRow("shell's idle warm-up, a step", warmUp);
    bench::printSpreadRow("first visit (built, painted)", visits.builds());
    bench::printIdleLine(visits);
    bench::printSpreadRow("search keystroke", keystroke);
    bench::printSpreadRow("filter apply", filter);
    bench::printSpreadRow("page change", pageChange);
    bench::printSpreadRow("QR label dialog", label);
    bench::printSpreadRow("one bin deleted", afterDelete);
    bench::printSpreadRow("  searched meanwhile", afterDeleteSearched);
    bench::printSpreadRow("  its index, when idle", deleteIndex);
    bench::printSpreadRow("bins reloaded", reload);
    bench::printSpreadRow("  searched meanwhile (index)", reloadSearched);
    std::printf("  %-30s %8lld bins\n", "  matching the search", (long long)left);
    bench::printPageFooter();
    return 0;
}
