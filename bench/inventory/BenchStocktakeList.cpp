// The cycle counts page's "Online stocktakes" tab with N stocktakes (one in ten being counted,
// with five lines each): the first visit (the tab built while the list loads, left to idle
// after its first frame, then the list arriving, and the longest turn of the event loop after
// the frame that shows it), the tab built with the list at hand and painted (and the longest
// turn after its frame), and the list loaded again with nothing changed, with one stocktake's
// progress changed, without its first stocktake (every later card one place up) and narrowed
// to every other stocktake, then a screen scrolled. Prints the median, the worst and the first
// (in the process) of the runs in milliseconds, wall clock and CPU time, and what a reload
// costs per stocktake, which should not grow with N.
#include "../common/ActionTiming.h"
#include "../common/BenchFigures.h"
#include "../common/PageBench.h"

#include "core/state/Providers.h"
#include "core/widgets/VirtualCardList.h"
#include "features/inventory/data/StocktakeRepository.h"
#include "features/inventory/presentation/cyclecount/OnlineStocktakesTab.h"
#include "features/inventory/presentation/cyclecount/StocktakeCard.h"

#include <QApplication>
#include <QTimer>

#include <QCoroSignal>

#include <cstdio>
#include <memory>
#include <vector>

using namespace kiv;

namespace {

constexpr int runs = 9;

std::vector<StocktakeSummary> benchStocktakes(int count) {
    static const QStringList statuses{"submitted", "approved", "posted", "cancelled"};
    std::vector<StocktakeSummary> out;
    out.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const bool counting = i % 10 == 0;
        out.push_back(
            StocktakeSummary{QStringLiteral("st-%1").arg(i),
                             QStringLiteral("COUNT-2026-%1").arg(i, 5, 10, QChar('0')),
                             i % 2 ? QStringLiteral("blind") : QStringLiteral("guided"),
                             counting ? QStringLiteral("counting") : statuses[i % statuses.size()],
                             QStringLiteral("wh-%1").arg(i % 4), 5, counting ? 2 : 5, i % 3});
    }
    return out;
}

StocktakeDetail benchDetail() {
    StocktakeDetail detail;
    for (int l = 0; l < 5; ++l)
        detail.lines.push_back(
            StocktakeLine{.stockLocationId = QStringLiteral("loc-%1").arg(l),
                          .locationCode = QStringLiteral("A-01-%1").arg(l),
                          .productVariantId = QStringLiteral("var-%1").arg(l),
                          .variantSku = QStringLiteral("SKU-%1").arg(1000 + l),
                          .productName = QStringLiteral("Stock item %1").arg(l),
                          .expectedQuantity = 4.0 + l,
                          .countedQuantity = l < 2 ? std::optional<double>(4.0 + l) : std::nullopt,
                          .note = std::nullopt});
    return detail;
}

// The user's requests awaiting a decision: none. Asked of the service, the first request would
// load the network's TLS backend, which the client has done by sign-in.
void noPendingRequests(state::ProviderContainer& container) {
    container.overrideWith(pendingStocktakeRequestsProvider,
                           [](state::Ref&) -> QCoro::Task<QSet<QString>> { co_return {}; });
}

} // namespace

int main(int argc, char** argv) {
    bench::OffscreenApplication app(argc, argv);
    const int count = bench::countArgument(argc, argv, 1000);

    state::ProviderContainer container;
    auto listed = std::make_shared<std::vector<StocktakeSummary>>(benchStocktakes(count));
    container.overrideWith(stocktakesProvider,
                           [listed](state::Ref&) -> QCoro::Task<std::vector<StocktakeSummary>> {
                               std::vector<StocktakeSummary> copy = *listed;
                               co_return copy;
                           });
    noPendingRequests(container);
    for (const StocktakeSummary& stocktake : *listed) {
        if (stocktake.status != QLatin1String("counting"))
            continue;
        container.overrideWith(stocktakeDetailProvider(stocktake.id),
                               [](state::Ref&) -> QCoro::Task<StocktakeDetail> {
                                   StocktakeDetail detail = benchDetail();
                                   co_return detail;
                               });
    }

    QWidget window;
    window.resize(1440, 900);
    window.show();
    QCoreApplication::processEvents();
    const bench::ActionSpread warmUp = bench::shellIdleWarmUp();

    // The first visit: the tab is built while the list loads and idles after its first frame,
    // then the list arrives. Each run in a container of its own, so that nothing is held yet.
    bench::FirstVisits visits;
    std::unique_ptr<state::ProviderContainer> visit;
    std::unique_ptr<QTimer> arrival;
    cyclecount::OnlineStocktakesTab* visited = nullptr;
    // What the list's arrival leaves to the turns after its frame (the cards around the view).
    bench::TurnsAfter afterArrival;
    const bench::ActionSpread arrive = bench::stepSpreadMs(
        [&](int) {
            const bench::WindowPaints paints(window);
            arrival->start(0);
            while (!visited->list()->count())
                QCoreApplication::processEvents();
            // The frame the event loop paints then; the window is painted here only when the
            // loop left it unpainted, so the frame is counted once.
            bench::deliverPostedWork();
            if (!paints.seen())
                window.repaint();
        },
        runs,
        [&](int) {
            if (visited)
                afterArrival.idle();
            delete visited;
            visit = std::make_unique<state::ProviderContainer>();
            arrival = std::make_unique<QTimer>();
            arrival->setSingleShot(true);
            visit->overrideWith(stocktakesProvider,
                                [listed, gate = arrival.get()](
                                    state::Ref&) -> QCoro::Task<std::vector<StocktakeSummary>> {
                                    co_await qCoro(gate, &QTimer::timeout);
                                    std::vector<StocktakeSummary> copy = *listed;
                                    co_return copy;
                                });
            noPendingRequests(*visit);
            for (const StocktakeSummary& stocktake : *listed) {
                if (stocktake.status != QLatin1String("counting"))
                    continue;
                visit->overrideWith(stocktakeDetailProvider(stocktake.id),
                                    [](state::Ref&) -> QCoro::Task<StocktakeDetail> {
                                        StocktakeDetail detail = benchDetail();
                                        co_return detail;
                                    });
            }
            visited = visits.visit(
                window, [&] { return new cyclecount::OnlineStocktakesTab(*visit, &window); });
        });
    afterArrival.idle();
    delete visited;
    QCoreApplication::processEvents();

    // The list and the details at hand before the tab is built, as when the page is entered
    // again while they are still held.
    container.read(stocktakesProvider);
    QCoreApplication::processEvents();

    cyclecount::OnlineStocktakesTab* tab = nullptr;
    // What the build leaves to the turns after its frame (the cards around the view), in a
    // short idle: the builds follow one another as closely as before.
    bench::TurnsAfter afterBuild;
    constexpr int afterBuildMs = 2;
    const bench::ActionSpread build = bench::stepSpreadMs(
        [&](int) {
            tab = new cyclecount::OnlineStocktakesTab(container, &window);
            tab->resize(window.size());
            tab->show();
            bench::paintShownPage(window);
        },
        runs,
        [&](int) {
            if (tab)
                afterBuild.idle(afterBuildMs);
            delete tab;
            tab = nullptr;
            QCoreApplication::processEvents();
        });
    afterBuild.idle(afterBuildMs);
    if (tab->list()->count() != count || tab->cards().isEmpty()) {
        std::fprintf(stderr, "%d cards for %d of %d stocktakes\n", int(tab->cards().size()),
                     tab->list()->count(), count);
        return 1;
    }

    const auto reload = [&](const std::function<void(int run)>& change) {
        return bench::stepSpreadMs(
            [&](int) {
                container.invalidate(stocktakesProvider);
                bench::paintShownPage(window);
            },
            runs, change);
    };
    const std::vector<StocktakeSummary> all = *listed;
    const bench::ActionSpread same = reload([&](int) {});
    const bench::ActionSpread progress = reload([&](int run) {
        StocktakeSummary& changed = (*listed)[size_t(run * 37 % count)];
        changed.countedCount = changed.countedCount == 5 ? 4 : 5;
    });
    const bench::ActionSpread firstGone = reload([&](int run) {
        *listed = all;
        if (run % 2 == 0)
            listed->erase(listed->begin());
    });

    const bench::ActionSpread scroll =
        bench::screenScrollSpreadMs(tab->list()->verticalScrollBar(), window, runs);
    // The list narrowed to every other stocktake and back, as a filter would narrow it.
    const bench::ActionSpread narrowed = reload([&](int run) {
        *listed = all;
        if (run % 2 == 0) {
            std::vector<StocktakeSummary> half;
            for (size_t i = 0; i < all.size(); i += 2)
                half.push_back(all[i]);
            *listed = std::move(half);
        }
    });

    std::printf("cycle counts, online stocktakes tab, %d stocktakes (%d runs; ms of UI-thread "
                "work including the repaint)\n",
                count, runs);
    bench::printSpreadHeader();
    const auto print = bench::printSpreadRow;
    print("shell's idle warm-up, a step", warmUp);
    print("tab built while loading", visits.builds());
    bench::printIdleLine(visits);
    print("list arrives, first visit", arrive);
    print("  its next turn, longest", afterArrival.spread());
    print("tab built and painted", build);
    print("  its next turn, longest", afterBuild.spread());
    print("list loaded again, unchanged", same);
    print("  one stocktake's progress", progress);
    print("  first stocktake gone or back", firstGone);
    std::printf("  %-30s %8.2f us a stocktake (median of the first-gone reload)\n", "  of it",
                firstGone.median.wallMs * 1000.0 / count);
    print("  every other one, or all", narrowed);
    print("scrolled a screen", scroll);
    bench::printPageFooter();
    return 0;
}
