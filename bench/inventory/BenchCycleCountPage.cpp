// The cycle counts page's work on the UI thread with a stocktake of 5,000 lines: the page
// built with the list and the lines at hand and painted, the card opened, a scroll step of its
// lines, and a recorded count reaching the screen (the accepted count shown on its line: the
// row's change and the repaint that shows it, then the lines loaded again with it), beside
// reading the 5,000-line answer itself (parsed in one turn, its lines read in the next).
// Prints milliseconds per step, median and worst of the runs, wall clock and CPU time.
#include "../../tests/core/offline/MemoryKeyStore.h"
#include "../common/ActionTiming.h"
#include "../common/BenchFigures.h"
#include "../common/PageBench.h"

#include "core/offline/ContinuityNotifier.h"
#include "core/state/Providers.h"
#include "core/theme/AppTheme.h"
#include "core/utils/Json.h"
#include "features/inventory/data/StocktakeRepository.h"
#include "features/inventory/presentation/cyclecount/CountRowList.h"
#include "features/inventory/presentation/cyclecount/CycleCountScreen.h"
#include "features/inventory/presentation/cyclecount/OnlineStocktakesTab.h"
#include "features/inventory/presentation/cyclecount/StocktakeCard.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>

#include <cstdio>
#include <memory>
#include <vector>

using namespace kiv;

namespace {

const QString benchStocktake = QStringLiteral("st-bench");

class OfflineConnectivity : public ConnectivitySource {
public:
    bool isConnected() const override { return false; }
};

Json answerOf(int lines) {
    Json out = Json::object();
    out["id"] = toStd(benchStocktake);
    out["lines"] = Json::array();
    for (int i = 0; i < lines; ++i) {
        Json line = Json::object();
        line["stockLocationId"] =
            toStd(QStringLiteral("f1000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0')));
        line["locationCode"] = toStd(QStringLiteral("A-%1-%2")
                                         .arg(i / 100, 2, 10, QLatin1Char('0'))
                                         .arg(i % 100, 2, 10, QLatin1Char('0')));
        line["productVariantId"] =
            toStd(QStringLiteral("a4000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0')));
        line["variantSku"] = toStd(QStringLiteral("SKU-%1").arg(100000 + i));
        line["productName"] =
            toStd(QStringLiteral("Stock item %1 with a fairly long product name").arg(i));
        line["expectedQuantity"] = toStd(QStringLiteral("%1.0").arg(i % 97));
        if (i % 3 == 0)
            line["countedQuantity"] = toStd(QStringLiteral("%1.0").arg(i % 97 + 1));
        out["lines"].push_back(line);
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    bench::OffscreenApplication app(argc, argv);
    const int lineCount = bench::countArgument(argc, argv, 5000);
    const int runs = 15;

    QTemporaryDir scratch;
    state::ProviderContainer container;
    container.overrideWith(continuityKeyStoreProvider,
                           [](state::Ref&) -> std::shared_ptr<CacheKeyStore> {
                               return std::make_shared<testing::MemoryKeyStore>();
                           });
    container.overrideWith(connectivitySourceProvider,
                           [](state::Ref&) -> std::shared_ptr<ConnectivitySource> {
                               return std::make_shared<OfflineConnectivity>();
                           });
    container.overrideWith(continuityCacheFileProvider, [&scratch](state::Ref&) {
        return std::make_shared<ContinuityCacheFile>(scratch.filePath(QStringLiteral("cache.enc")));
    });

    const Json answer = answerOf(lineCount);
    const QByteArray answerText = toJsonBytes(answer);
    auto detail = std::make_shared<StocktakeDetail>(StocktakeDetail::fromJson(answer));
    const StocktakeSummary summary{benchStocktake, "CC-BENCH", "guided",      "counting",
                                   "wh-1",         lineCount,  lineCount / 3, lineCount / 3};
    container.overrideWith(stocktakesProvider,
                           [summary](state::Ref&) -> QCoro::Task<std::vector<StocktakeSummary>> {
                               co_return std::vector<StocktakeSummary>{summary};
                           });
    // The user's requests awaiting a decision: none. Asked of the service, the first request
    // would load the network's TLS backend, which the client has done by sign-in.
    container.overrideWith(pendingStocktakeRequestsProvider,
                           [](state::Ref&) -> QCoro::Task<QSet<QString>> { co_return {}; });
    container.overrideWith(stocktakeDetailProvider(benchStocktake),
                           [detail](state::Ref&) -> QCoro::Task<StocktakeDetail> {
                               // A copy: the task moves what it returns.
                               StocktakeDetail lines = *detail;
                               co_return lines;
                           });

    // Reading the reload's answer, which the client does on the UI thread in two turns: the JSON
    // text parsed in the turn it arrives, the lines read from it (and the parsed text let go)
    // in the next.
    std::vector<double> parseWall;
    std::vector<double> parseCpu;
    std::vector<double> readWall;
    std::vector<double> readCpu;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        double cpuStart = bench::threadCpuMillis();
        std::optional<Json> parsed = parseJson(answerText);
        parseCpu.push_back(bench::threadCpuMillis() - cpuStart);
        parseWall.push_back(double(timer.nsecsElapsed()) / 1e6);
        timer.start();
        cpuStart = bench::threadCpuMillis();
        {
            const StocktakeDetail lines = StocktakeDetail::fromJson(*parsed);
            parsed.reset();
            if (lines.lines.size() != size_t(lineCount))
                std::abort();
        }
        readCpu.push_back(bench::threadCpuMillis() - cpuStart);
        readWall.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const bench::ActionSpread parse = bench::spreadOf(parseWall, parseCpu);
    const bench::ActionSpread read = bench::spreadOf(readWall, readCpu);

    QWidget window;
    window.resize(1440, 900);
    window.show();
    QCoreApplication::processEvents();
    const bench::ActionSpread warmUp = bench::shellIdleWarmUp();
    // The continuity banner above every page has read the offline cache (its key taken, the
    // crypto library loaded) since sign-in, before any page opens.
    continuityProvider.notifier(container);
    while (!continuityProvider.notifier(container).isReady())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    // Each run builds the page anew with the list and its lines at hand; the previous page goes
    // before the timing starts, as a page is left before the next one is built.
    CycleCountScreen* page = nullptr;
    std::vector<double> buildWall;
    std::vector<double> buildCpu;
    for (int i = 0; i < runs; ++i) {
        delete page;
        QCoreApplication::processEvents();
        const bench::ActionSpread one = bench::actionSpreadMs(
            [&] {
                page = new CycleCountScreen(container, &window);
                page->resize(window.size());
                page->show();
                window.repaint();
            },
            1);
        buildWall.push_back(one.median.wallMs);
        buildCpu.push_back(one.median.cpuMs);
    }
    const bench::ActionSpread build = bench::spreadOf(buildWall, buildCpu);

    QCoreApplication::processEvents();
    cyclecount::StocktakeCard* card = page->onlineTab()->cardOf(benchStocktake);
    if (!card || !card->lines()) {
        std::fprintf(stderr, "the stocktake's card did not appear (%d cards)\n",
                     int(page->onlineTab()->cards().size()));
        return 1;
    }
    const bench::ActionSpread open = bench::stepSpreadMs(
        [&](int) {
            card->setExpanded(false);
            QCoreApplication::processEvents();
            card->setExpanded(true);
            window.repaint();
        },
        runs);

    cyclecount::CountRowList* list = card->lines();
    QScrollBar* bar = list->verticalScrollBar();
    const bench::ActionSpread scroll = bench::stepSpreadMs(
        [&](int run) {
            bar->setValue((run * 7 * bar->pageStep() / 2) % std::max(1, bar->maximum()));
            QCoreApplication::processEvents();
        },
        runs);

    // A count the service accepted for a line on screen: shown at once.
    int counts = 0;
    const bench::ActionSpread count = bench::stepSpreadMs(
        [&](int) {
            const int row = std::max(0, list->indexAt(QPoint(10, 10)).row());
            StocktakeLine& line = detail->lines[size_t(row)];
            line.countedQuantity = double(++counts);
            card->showCounted(line, cyclecount::CountEntry{*line.countedQuantity, QString()});
            QCoreApplication::processEvents();
        },
        runs);

    const bench::ActionSpread countWhole = bench::stepSpreadMs(
        [&](int) {
            const int row = std::max(0, list->indexAt(QPoint(10, 10)).row());
            StocktakeLine& line = detail->lines[size_t(row)];
            line.countedQuantity = double(++counts);
            card->showCounted(line, cyclecount::CountEntry{*line.countedQuantity, QString()});
            window.repaint();
        },
        runs);

    // Then the lines load again with that count: the answer applied and the rows compared.
    const bench::ActionSpread reload = bench::stepSpreadMs(
        [&](int) {
            const int row = std::max(0, list->indexAt(QPoint(10, 10)).row());
            detail->lines[size_t(row)].countedQuantity = double(++counts);
            container.invalidate(stocktakeDetailProvider(benchStocktake));
            QCoreApplication::processEvents();
        },
        runs);

    std::printf("cycle counts page, a stocktake of %d lines (%d runs; ms of UI-thread work "
                "including the repaint)\n",
                lineCount, runs);
    bench::printSpreadHeader();
    const auto print = bench::printSpreadRow;
    print("shell's idle warm-up, a step", warmUp);
    print("page built and painted", build);
    print("card opened", open);
    print("scroll step", scroll);
    print("count reaches the screen", count);
    print("  whole window redrawn", countWhole);
    print("lines loaded again", reload);
    print("reload's answer parsed", parse);
    print("  its lines read, next turn", read);
    bench::printPageFooter();
    return 0;
}
