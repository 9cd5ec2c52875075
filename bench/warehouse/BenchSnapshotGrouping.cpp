// The warehouse's offline state read from a snapshot of N assigned picks (default 20,000):
// picks grouped by dispatch, once with ten picks to a dispatch and once with a dispatch of its
// own for every pick. Prints the median and the worst of several runs, asserts nothing.
// Usage: bench_snapshot_grouping [picks]
#include "features/warehouse/data/WarehouseNotifier.h"

#include "../common/ActionTiming.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace kiv;

namespace {

constexpr int runs = 9;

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

void measure(int picks, int picksPerDispatch) {
    const std::optional<Json> snapshot = snapshotOf(picks, picksPerDispatch);
    std::vector<double> ms;
    qsizetype groups = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const WarehouseState state = WarehouseNotifier::stateFromOfflineSnapshot(snapshot);
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        groups = state.dispatchTasks.size();
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%d picks in %lld dispatches: median %.2f ms, worst %.2f ms (%d runs)\n", picks,
                qlonglong(groups), ms[ms.size() / 2], ms.back(), runs);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int picks = argc > 1 ? std::max(10, QByteArray(argv[1]).toInt()) : 20000;
    measure(picks, 10);
    measure(picks, 1);
    bench::printReferenceWorkload();
    return 0;
}
