// The approval center's work on the UI thread, after the warm-up the shell runs when idle: the
// page built while its lists load, and the lists arriving with 1,000 requests in each tab
// (unless given): the cards of both tabs made and laid out, and the frame that puts the first
// tab on screen. Prints the median, the worst and the first (in the process) of the runs in
// milliseconds, wall clock and CPU time, and the peak memory.
#include "../common/ActionTiming.h"
#include "../common/BenchFigures.h"
#include "../common/PageBench.h"

#include "core/api/ApiClientProvider.h"
#include "core/state/Providers.h"
#include "core/theme/AppTheme.h"
#include "features/governance/data/ApprovalRepository.h"
#include "features/governance/presentation/approvals/ApprovalCenterScreen.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <vector>

using namespace kiv;

namespace {

std::vector<ApprovalRequestRecord> requestsOf(int count, const QString& status, int serial) {
    static const QStringList operations{
        QStringLiteral("kiv.inventory.adjustment.post"),
        QStringLiteral("kiv.inventory.stocktake.post"),
        QStringLiteral("kiv.inventory.quarantine.write_off"),
    };
    std::vector<ApprovalRequestRecord> out;
    out.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        ApprovalRequestRecord r;
        r.id = QStringLiteral("ar-%1-%2").arg(serial).arg(i);
        r.operation = operations[i % operations.size()];
        r.resourceType = QStringLiteral("inventory_adjustment");
        r.resourceId = QStringLiteral("res-%1").arg(i);
        r.reason = QStringLiteral("Found %1 units in the returns cage after the recount").arg(i);
        r.status = status;
        r.expiresAt = PreciseTime{QDateTime(QDate(2026, 12, 31), QTime(23, 59), Qt::UTC), 0};
        out.push_back(r);
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    bench::OffscreenApplication app(argc, argv);
    const int count = bench::countArgument(argc, argv, 1000);

    state::ProviderContainer container;
    // Nothing answers there: the page's own first load fails at once and the lists are
    // handed over as a load would.
    container.overrideWith(apiClientOptionsProvider, [](state::Ref&) {
        return ApiClientOptions::forService(QUrl(QStringLiteral("https://127.0.0.1:9")));
    });
    QWidget window;
    window.resize(1440, 900);
    window.show();
    QCoreApplication::processEvents();
    const bench::ActionSpread warmUp = bench::shellIdleWarmUp();

    // The page built while its lists load, shown and left to idle after its first frame, a new
    // page each run; on the last one, once its load has failed, the lists are handed over as a
    // load would, a new pair each run.
    // The session's first request, which the client makes at sign-in, long before this page:
    // the process's first network access and its transport are paid here, not in the page.
    bool answered = false;
    const auto firstRequest = [&]() -> QCoro::Task<> {
        try {
            co_await container.read(approvalRepositoryProvider)->inbox();
        } catch (...) {
        }
        answered = true;
    };
    firstRequest();
    while (!answered)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);

    bench::FirstVisits visits;
    ApprovalCenterScreen* page = nullptr;
    const int visitRuns = 9;
    for (int visit = 0; visit < visitRuns; ++visit) {
        delete page;
        page = visits.visit(window, [&] { return new ApprovalCenterScreen(container, &window); });
        QElapsedTimer waited;
        waited.start();
        while (page->isLoading() && waited.elapsed() < 15000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    bench::idleAfterFirstFrame();

    const int runs = 15;
    std::vector<std::pair<std::vector<ApprovalRequestRecord>, std::vector<ApprovalRequestRecord>>>
        lists;
    for (int i = 0; i < runs; ++i)
        lists.push_back({requestsOf(count, QStringLiteral("pending"), i),
                         requestsOf(count, QStringLiteral("approved"), i)});
    const bench::ActionSpread arrive = bench::stepSpreadMs(
        [&](int i) {
            page->showLists(std::move(lists[std::size_t(i)].first),
                            std::move(lists[std::size_t(i)].second));
            // Layout, the cards in view and the frame they ask for, as the event loop runs them
            // after an answer arrives: the posted update request paints the window once.
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        },
        runs);

    std::printf("approval center, %d requests in each tab (%d page builds, %d list arrivals; ms "
                "of UI-thread work up to the painted frame)\n",
                count, visitRuns, runs);
    bench::printSpreadHeader();
    bench::printSpreadRow("shell's idle warm-up, a step", warmUp);
    bench::printSpreadRow("page built while loading", visits.builds());
    bench::printIdleLine(visits);
    bench::printSpreadRow(QStringLiteral("lists arrive, %1/tab").arg(count).toUtf8().constData(),
                          arrive);
    bench::printPageFooter();
    return 0;
}
