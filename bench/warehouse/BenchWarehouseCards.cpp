// The warehouse list's cards: 500 warehouses with 12 bins and 40 stock entries each. Times the
// first build (rows derived, cards laid out and painted), a rebuild after a state change, and
// scrolling by one card and by one screen, each with the repaint that shows it. Prints the
// median and the worst step in milliseconds (wall clock and CPU time).
#include "../common/ActionTiming.h"
#include "../common/BenchFigures.h"
#include "../common/PageBench.h"

#include "core/theme/AppTheme.h"
#include "features/warehouse/presentation/warehouses/WarehouseCardList.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace kiv;

namespace {

struct Lists {
    QList<WarehouseLocation> warehouses;
    QList<BinLocation> bins;
    QList<StockLevel> stock;
};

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
        if (i % 3)
            warehouse.latitude = 42.0 + i / 1000.0;
        lists.warehouses.append(warehouse);
        for (int b = 0; i % 9 && b < 12; ++b)
            lists.bins.append(BinLocation{.id = id + QString::number(b), .warehouseId = id});
        for (int s = 0; s < 40; ++s)
            lists.stock.append(StockLevel{.productVariantId = QString::number(s),
                                          .stockLocationId = id,
                                          .productId = QString::number(s),
                                          .warehouseId = id,
                                          .binLocation = {}});
    }
    return lists;
}

struct Steps {
    double medianWall;
    double worstWall;
    double medianCpu;
    double worstCpu;
};

Steps timeSteps(const std::function<void()>& step, int runs) {
    std::vector<double> wall;
    std::vector<double> cpu;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = bench::threadCpuMillis();
        step();
        cpu.push_back(bench::threadCpuMillis() - cpuStart);
        wall.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    return {wall[wall.size() / 2], wall.back(), cpu[cpu.size() / 2], cpu.back()};
}

void print(const char* label, const Steps& steps) {
    std::printf("  %-22s median %7.2f ms (cpu %6.2f)   worst %7.2f ms (cpu %6.2f)\n", label,
                steps.medianWall, steps.medianCpu, steps.worstWall, steps.worstCpu);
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

    WarehouseCardList* list = nullptr;
    const Steps build = timeSteps(
        [&] {
            delete list;
            list = new WarehouseCardList([](const WarehouseCardRow&, WarehouseAction) {}, &window);
            list->setGeometry(0, 0, 1200, 800);
            list->setRows(warehouseCardRows(lists.warehouses, lists.bins, lists.stock));
            list->show();
            list->repaint();
        },
        9);
    const Steps rebuild = timeSteps(
        [&] {
            list->setRows(warehouseCardRows(lists.warehouses, lists.bins, lists.stock));
            list->repaint();
        },
        9);
    QScrollBar* bar = list->verticalScrollBar();
    const int card = list->visualRect(list->model()->index(0, 0)).height();
    const Steps scrollCard = timeSteps(
        [&] {
            bar->setValue(bar->value() + card >= bar->maximum() ? 0 : bar->value() + card);
            list->repaint();
        },
        60);
    const Steps scrollPage = timeSteps(
        [&] {
            const int next = bar->value() + bar->pageStep();
            bar->setValue(next >= bar->maximum() ? 0 : next);
            list->repaint();
        },
        60);

    std::printf("warehouse cards, %d warehouses (ms of UI-thread work including the repaint)\n",
                count);
    print("first build", build);
    print("rebuild on a change", rebuild);
    print("scroll one card", scrollCard);
    print("scroll one screen", scrollPage);
    bench::printPageFooter();
    return 0;
}
