// The warehouse's offline state read from a snapshot of assigned picks: picks grouped by
// dispatch, once with ten picks to a dispatch and once with a dispatch of its own for every
// pick, at 1,000, 10,000 and N picks (default 20,000). Each row runs in a process of its own,
// so that its first run is the first of a process, as the page's first offline load is: the
// median, the worst and the first run, wall and processor time, and the cost a pick. Each size
// is timed twice: the grouping itself, which runs on the thread pool, and an offline load's
// handing it over and taking its result, whose processor columns are the UI thread's alone.
// Prints figures, asserts nothing.
// Usage: bench_snapshot_grouping [picks]
#include "features/warehouse/data/WarehouseNotifier.h"

#include "../common/ActionTiming.h"

#include "core/utils/OffUiThread.h"
#include "core/utils/SteadyHeap.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFutureWatcher>

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

using namespace kiv;

namespace {

constexpr int runs = 9;
// The argument that makes the program time one row in this process and print it.
constexpr const char* rowArgument = "--row";

Json snapshotOf(int picks, int picksPerDispatch) {
    Json lines = Json::array();
    for (int i = 0; i < picks; ++i) {
        // Dispatches interleaved, as an assignment list mixes them.
        const int dispatch = picksPerDispatch == 1 ? i : i % (picks / picksPerDispatch);
        lines.push_back(Json{{"id", "pick-" + std::to_string(i)},
                             {"dispatchId", "dispatch-" + std::to_string(dispatch)},
                             {"dispatchNumber", "DSP-" + std::to_string(dispatch)},
                             {"productVariantId", "variant-" + std::to_string(i % 500)},
                             {"productName", "Product " + std::to_string(i % 500)},
                             {"productSku", "SKU-" + std::to_string(i % 500)},
                             {"quantity", "2"},
                             {"stockLocationId", "bin-" + std::to_string(i % 40)},
                             {"isPicked", i % 3 == 0},
                             {"resourceVersion", 1 + i % 4},
                             {"createdAt", "2026-03-01T08:00:00Z"}});
    }
    return Json{{"assignedPicks", std::move(lines)}};
}

// The grouping handed to the pool and its result taken, as an offline load does.
WarehouseState groupedOnPool(const std::shared_ptr<const std::optional<Json>>& snapshot) {
    QFutureWatcher<WarehouseState> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(offUiThread(std::function<WarehouseState()>(
        [snapshot] { return WarehouseNotifier::stateFromOfflineSnapshot(*snapshot); })));
    if (!watcher.isFinished())
        loop.exec();
    return watcher.result();
}

// One row: the snapshot is in memory before the first run, as the client holds it from
// start-up on; the first run is the first grouping of the process. Run directly, as the pool's
// thread runs it; or, onPool, as an offline load hands it over: the wall time to its result
// and the UI thread's processor time meanwhile, which is all the window waits for.
void measureRow(int picks, int picksPerDispatch, bool onPool) {
    const auto snapshot =
        std::make_shared<const std::optional<Json>>(snapshotOf(picks, picksPerDispatch));
    // The state outlives its run, as the page's does: its release is not the grouping's.
    std::optional<WarehouseState> state;
    const bench::ActionSpread spread = bench::stepSpreadMs(
        [&](int) {
            state = onPool ? groupedOnPool(snapshot)
                           : WarehouseNotifier::stateFromOfflineSnapshot(*snapshot);
        },
        runs, [&](int) { state.reset(); });
    const qsizetype groups = state->dispatchTasks.size();
    char label[64];
    std::snprintf(label, sizeof label,
                  onPool ? "  offline load, %d picks" : "%d picks, %lld dispatches", picks,
                  qlonglong(groups));
    std::printf("  %-30s %8.2f %8.2f %8.2f   %8.2f %8.2f %8.2f   %8.2f\n", label,
                spread.median.wallMs, spread.worst.wallMs, spread.first.wallMs, spread.median.cpuMs,
                spread.worst.cpuMs, spread.first.cpuMs, spread.median.wallMs * 1000.0 / picks);
}

// Runs this program again for one row and waits for it; false when it did not end well.
bool runRowProcess(const char* program, int picks, int picksPerDispatch, bool onPool) {
    std::string picksText = std::to_string(picks);
    std::string perDispatchText = std::to_string(picksPerDispatch);
    std::string poolText = onPool ? "pool" : "direct";
    char* arguments[] = {const_cast<char*>(program),
                         const_cast<char*>(rowArgument),
                         picksText.data(),
                         perDispatchText.data(),
                         poolText.data(),
                         nullptr};
    std::fflush(stdout);
    pid_t child = 0;
    if (posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, arguments, environ) != 0)
        return false;
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

int main(int argc, char** argv) {
    // The heap set as the client's.
    kiv::freeSmallBlocksAsTheyGo();
    QCoreApplication app(argc, argv);
    if (argc == 5 && std::strcmp(argv[1], rowArgument) == 0) {
        measureRow(std::max(10, QByteArray(argv[2]).toInt()),
                   std::max(1, QByteArray(argv[3]).toInt()), std::strcmp(argv[4], "pool") == 0);
        return 0;
    }
    const int picks = argc > 1 ? std::max(10, QByteArray(argv[1]).toInt()) : 20000;
    std::vector<int> sizes{1000, 10000};
    sizes.erase(std::remove_if(sizes.begin(), sizes.end(), [&](int n) { return n >= picks; }),
                sizes.end());
    sizes.push_back(picks);

    std::printf("offline snapshot grouping, %d runs a row, each row in a process of its own "
                "(first: the first of the process)\n",
                runs);
    std::printf("  %-30s %8s %8s %8s   %8s %8s %8s   %8s\n", "ms", "wall", "worst", "first", "cpu",
                "worst", "first", "us/pick");
    bool ok = true;
    for (const int perDispatch : {10, 1}) {
        for (const int size : sizes) {
            ok = runRowProcess(argv[0], size, perDispatch, false) && ok;
            ok = runRowProcess(argv[0], size, perDispatch, true) && ok;
        }
    }
    std::printf("  %-30s %8.2f ms (60 Hz)\n", "frame budget", 1000.0 / 60);
    bench::printReferenceWorkload();
    return ok ? 0 : 1;
}
