// The valuation report and the dashboard with a large store: reading a 10,000-line valuation
// answer as the load does, in turns of the event loop (beside it the reading in one go and, as
// "tree:", by way of the JSON tree, which the load does not take), putting it on screen once
// read, scrolling it, and the dashboard's first paint once its figures are read. Prints
// milliseconds (median, worst and first of several runs) against the 60 Hz frame budget.
#include "../common/ActionTiming.h"
#include "../common/BenchFigures.h"
#include "../common/PageBench.h"
#include "ReadingInTurns.h"

#include "core/theme/AppTheme.h"
#include "core/widgets/ReadOnlyReportTable.h"
#include "features/dashboard/data/DashboardMetricsProvider.h"
#include "features/dashboard/presentation/DashboardScreen.h"
#include "features/reports/data/InventoryValuationProvider.h"
#include "features/reports/data/ReportAnswerReader.h"
#include "features/reports/data/ReportLoad.h"
#include "features/reports/presentation/valuation/InventoryReportScreen.h"

#include <QApplication>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace kiv;

namespace {

QByteArray valuationAnswer(int lines) {
    Json list = Json::array();
    const char* names[] = {"Wireless Mouse", "USB-C Cable 1 m", "A4 Paper, 500 sheets",
                           "Desk Lamp LED",  "Notebook Stand",  "Laptop Sleeve 14\""};
    for (int i = 0; i < lines; ++i) {
        const std::string sku = "SKU-" + std::to_string(100000 + i);
        list.push_back({{"product_sku", sku},
                        {"product_name", std::string(names[i % 6]) + " " + std::to_string(i)},
                        {"variant_sku", sku + "-V" + std::to_string(i % 4)},
                        {"quantity", std::to_string(i % 500) + (i % 3 ? ".0" : ".5")},
                        {"functional_currency_code", i % 17 ? Json("USD") : Json()},
                        {"weighted_unit_cost", std::to_string(2 + i % 90) + ".25"},
                        {"value", std::to_string((i % 500) * (2 + i % 90)) + ".75"}});
    }
    return toJsonBytes(list);
}

using bench::ActionSpread;

ActionSpread measure(const std::function<void()>& action, int runs = 15) {
    return bench::actionSpreadMs(action, runs);
}

// The lines as the load reads them, straight from the answer's text.
QList<InventoryValuationLine> readAnswer(const QByteArray& bytes) {
    return *readReportText<InventoryValuationLine>(bytes);
}

void print(const char* label, ActionSpread figure) {
    std::printf("  %-40s %8.2f %8.2f %8.2f   %8.2f %8.2f %8.2f\n", label, figure.median.wallMs,
                figure.worst.wallMs, figure.first.wallMs, figure.median.cpuMs, figure.worst.cpuMs,
                figure.first.cpuMs);
}

} // namespace

int main(int argc, char** argv) {
    bench::OffscreenApplication app(argc, argv);
    initWidgetResources();
    const int count = bench::countArgument(argc, argv, 10000);
    const QByteArray answer = valuationAnswer(count);
    // First: the first reading in the process pays for what it touches first.
    const bench::TurnFigures inTurns = bench::readingInTurnsMs<InventoryValuationLine>(answer);

    const ActionSpread parse = measure([&] { (void)parseJson(answer); });
    const Json decoded = *parseJson(answer);
    const ActionSpread records = measure([&] {
        (void)readReportList<InventoryValuationLine>(decoded, &InventoryValuationLine::fromJson);
    });
    const ActionSpread treeRead = measure([&] {
        (void)readReportList<InventoryValuationLine>(*parseJson(answer),
                                                     &InventoryValuationLine::fromJson);
    });
    const ActionSpread read = measure([&] { (void)readAnswer(answer); });

    // The page over a list that "arrives" whenever the test reloads: each load hands out the
    // next of two copies, so every arrival puts new rows on screen.
    const QList<InventoryValuationLine> first = readAnswer(answer);
    const QList<InventoryValuationLine> second = readAnswer(answer);
    int arrivals = 0;
    state::ProviderContainer container;
    container.overrideWith(inventoryValuationProvider, [&](state::Ref& ref) {
        return std::make_unique<InventoryValuationNotifier>(
            ref, [&](std::shared_ptr<ApiClient>) -> QCoro::Task<QList<InventoryValuationLine>> {
                co_return ++arrivals % 2 ? first : second;
            });
    });
    QWidget window;
    window.resize(1440, 900);
    auto* page = new InventoryReportScreen(container, &window);
    page->resize(window.size());
    window.show();
    QCoreApplication::processEvents();
    page->repaint();

    auto& notifier = inventoryValuationProvider.notifier(container);
    const ActionSpread shown = measure([&] {
        auto reload = notifier.reload();
        page->repaint();
    });
    // A scroll repaints what moved: the table's rows (and its header, which scrolls with it).
    StickyTableView* view = page->table()->table();
    QScrollBar* bar = view->verticalScrollBar();
    int step = 0;
    const ActionSpread scroll = measure(
        [&] {
            bar->setValue((++step * bar->pageStep()) % std::max(1, bar->maximum()));
            view->repaint();
        },
        31);
    const ActionSpread wheelStep = measure(
        [&] {
            bar->setValue((bar->value() + bar->singleStep() * 3) % std::max(1, bar->maximum()));
            view->repaint();
        },
        31);

    // The dashboard: figures arriving on a shown page, and a page built and painted over figures
    // already there (returning to it).
    const auto metricsOf = [](int n) {
        DashboardMetrics m;
        m.productCount = 215 + n;
        m.onHandQuantity = 5526.5 + n;
        m.reservedQuantity = 32;
        m.availableQuantity = 5494.5 + n;
        m.lowStockProducts = 15;
        m.inventoryValueByCurrency = {{QStringLiteral("USD"), 230447.13 + n},
                                      {QStringLiteral("EUR"), 1200.5}};
        return m;
    };
    int figures = 0;
    container.overrideWith(dashboardMetricsProvider, [&](state::Ref& ref) {
        return std::make_unique<DashboardMetricsNotifier>(
            ref, [&](std::shared_ptr<ApiClient>) -> QCoro::Task<DashboardMetrics> {
                co_return metricsOf(++figures % 2);
            });
    });
    QWidget dashboardWindow;
    dashboardWindow.resize(1440, 900);
    auto* dashboard = new DashboardScreen(container, &dashboardWindow);
    dashboard->resize(dashboardWindow.size());
    dashboardWindow.show();
    QCoreApplication::processEvents();
    dashboard->repaint();
    auto& figuresNotifier = dashboardMetricsProvider.notifier(container);
    const ActionSpread figuresShown = measure([&] {
        auto reload = figuresNotifier.reload();
        dashboard->repaint();
    });
    const ActionSpread dashboardBuilt = measure([&] {
        auto* again = new DashboardScreen(container, &dashboardWindow);
        again->resize(dashboardWindow.size());
        again->show();
        again->repaint();
        delete again;
    });

    std::printf("valuation report, %d lines, answer %.1f MiB (ms on the UI thread: wall clock "
                "median, worst, first; processor time median, worst, first)\n",
                count, double(answer.size()) / (1024.0 * 1024.0));
    print("tree: decode the answer's JSON", parse);
    print("tree: read the line records from it", records);
    print("tree: both, bytes to line records", treeRead);
    print("bytes to line records in one go", read);
    std::printf("  in turns, as loaded (%d turns)\n", inTurns.turns);
    print("  the longest turn", inTurns.longestTurn);
    print("  all turns", inTurns.whole);
    print("on screen once read (rows set, repaint)", shown);
    print("scroll a page (table repaint)", scroll);
    print("scroll three lines (table repaint)", wheelStep);
    std::printf("dashboard\n");
    print("figures on screen once read (repaint)", figuresShown);
    print("page built and first painted", dashboardBuilt);
    std::printf("  %-40s %8.2f ms\n", "frame budget (60 Hz)", 1000.0 / 60);
    std::printf("  %-40s %8.1f MiB\n", "peak memory", double(bench::peakResidentKiB()) / 1024.0);
    bench::printReferenceWorkload();
    return 0;
}
