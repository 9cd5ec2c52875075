// The six health report tabs and the reservation report with a large store: reading a
// 10,000-line answer of each from its bytes as the load does, in turns of the event loop (the
// goal: every turn within one 60 Hz frame; beside it the reading in one go and by way of the
// JSON tree), putting the read lines on screen, and scrolling the table (the goal: within one
// frame). Prints milliseconds, median, worst and first of several runs.
#include "../common/ActionTiming.h"
#include "../common/BenchFigures.h"
#include "../common/PageBench.h"
#include "ReadingInTurns.h"

#include "core/widgets/IconTabBar.h"
#include "core/widgets/StickyTableView.h"
#include "features/reports/data/InventoryHealthProviders.h"
#include "features/reports/data/ReservationReportProvider.h"
#include "features/reports/presentation/health/InventoryHealthReportScreen.h"
#include "features/reports/presentation/reservations/ReservationReportScreen.h"

#include <QApplication>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

using namespace kiv;
using bench::ActionSpread;

namespace {

// The names carry commas, and the last one a quotation mark, which JSON has to escape. One line in
// six therefore makes the reader undo an escape.
const char* const productNames[] = {"Wireless Mouse", "USB-C Cable 1 m", "A4 Paper, 500 sheets",
                                    "Desk Lamp LED",  "Notebook Stand",  "Laptop Sleeve 14\""};

// Adding 100000 keeps the number at six digits up to i = 899,999, so ids of one kind have the same
// length: 42 after "SKU-" gives SKU-100042.
std::string numbered(const char* prefix, int i) {
    return prefix + std::to_string(100000 + i);
}

std::string timeOf(int i) {
    char text[40];
    std::snprintf(text, sizeof text, "2026-%02d-%02dT%02d:%02d:%02d.%03dZ", 1 + i % 12, 1 + i % 28,
                  i % 24, i % 60, (i * 7) % 60, i % 1000);
    return text;
}

Json common(int i) {
    return {{"product_name", std::string(productNames[i % 6]) + " " + std::to_string(i)},
            {"variant_sku", numbered("SKU-", i) + "-V" + std::to_string(i % 4)}};
}

Json stockAgingLine(int i) {
    Json line = common(i);
    line["location_code"] = "A-" + std::to_string(i % 40) + "-" + std::to_string(i % 7);
    line["quantity"] = std::to_string(i % 500) + (i % 3 ? ".0" : ".5");
    line["last_inbound_at"] = i % 9 ? Json(timeOf(i)) : Json();
    line["days_since_last_inbound"] = i % 9 ? Json(i % 400) : Json();
    return line;
}

Json expiryLine(int i) {
    Json line = common(i);
    line["location_code"] = "B-" + std::to_string(i % 40);
    line["lot_number"] = numbered("LOT-", i);
    line["expiry_date"] = i % 5 ? timeOf(i).substr(0, 10) : timeOf(i);
    line["days_to_expiry"] = i % 700 - 30;
    line["status"] = i % 700 < 30 ? "expired" : "ok";
    line["quantity"] = std::to_string(i % 90) + ".25";
    return line;
}

// Fifty lines share a reference, which makes 200 references in 10,000 lines, and one line in four
// has a recount. The variance is a cycle of its own from "-3.5" to "3.5", not the difference of
// the two quantities.
Json countVarianceLine(int i) {
    Json line = common(i);
    line["reference"] = numbered("CC-", i / 50);
    line["session_status"] = "counting";
    line["warehouse_code"] = "CDC";
    line["location_code"] = "A-" + std::to_string(i % 40);
    line["expected_quantity"] = std::to_string(i % 120) + ".0";
    line["counted_quantity"] = std::to_string(i % 118) + ".0";
    line["recount_quantity"] = i % 4 ? Json() : Json(std::to_string(i % 119) + ".0");
    line["variance_quantity"] = std::to_string(i % 7 - 3) + ".5";
    return line;
}

// Exactly one of the two ids at the end is set, and it goes with the work type: odd lines have a
// purchase requisition, even lines a transfer task.
Json replenishmentLine(int i) {
    Json line = common(i);
    line["warehouse_code"] = i % 3 ? Json("CDC") : Json();
    line["shortage_quantity"] = std::to_string(i % 60) + ".0";
    line["source"] = "low_stock";
    line["work_type"] = i % 2 ? "purchase_request" : "internal_transfer";
    line["status"] = "open";
    line["purchase_requisition_id"] =
        i % 2 ? Json(numbered("a7000000-0000-4000-8000-", i)) : Json();
    line["transfer_task_id"] = i % 2 ? Json() : Json(numbered("a8000000-0000-4000-8000-", i));
    return line;
}

// Every eleventh lot has an empty text for its locations instead of a null, so the reader meets
// that case too.
Json lotTraceLine(int i) {
    Json line = common(i);
    line["lot_number"] = numbered("LOT-", i);
    line["status"] = "active";
    line["current_quantity"] = std::to_string(i % 300) + ".0";
    line["location_codes"] = i % 11 ? "A-01-01, B-02-04, DTB-01-1" : "";
    line["movement_count"] = i % 40;
    line["first_movement_at"] = timeOf(i);
    line["last_movement_at"] = timeOf(i + 17);
    return line;
}

// Every fourth serial is dispatched: it has no location but does have a dispatching movement, and
// the others are the reverse. Up to ten neighbouring serials share a lot, and every third line has
// none.
Json serialTraceLine(int i) {
    Json line = common(i);
    line["serial_number"] = numbered("SN-", i);
    line["lot_number"] = i % 3 ? Json(numbered("LOT-", i / 10)) : Json();
    line["status"] = i % 4 ? "in_stock" : "dispatched";
    line["location_code"] = i % 4 ? Json("B-02-04") : Json();
    line["received_movement_id"] = numbered("b9100000-0000-4000-8000-", i);
    line["dispatched_movement_id"] = i % 4 ? Json() : Json(numbered("b9200000-0000-4000-8000-", i));
    return line;
}

Json reservationLine(int i) {
    Json line = common(i);
    line["id"] = numbered("a3000000-0000-4000-8000-", i);
    line["location_code"] = "A-01-01";
    line["demand_type"] = "dispatch";
    line["demand_reference"] = numbered("DSP-", i / 3);
    line["status"] = "active";
    line["quantity"] = std::to_string(i % 30) + ".0";
    line["remaining_quantity"] = std::to_string(i % 20) + ".5";
    line["lot_number"] = i % 2 ? Json(numbered("LOT-", i)) : Json();
    line["created_at"] = timeOf(i);
    return line;
}

// Builds the list as a tree and writes it out once, so what gets measured starts from plain bytes
// as a load would. A count of zero gives an empty array.
QByteArray answerOf(int count, Json (*line)(int)) {
    Json list = Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back(line(i));
    return toJsonBytes(list);
}

// The six columns, wall clock and then processor time, each as median, worst and first, follow the
// order main's heading announces. Change the two together.
void print(const char* label, ActionSpread figure) {
    std::printf("  %-38s %8.2f %8.2f %8.2f   %8.2f %8.2f %8.2f\n", label, figure.median.wallMs,
                figure.worst.wallMs, figure.first.wallMs, figure.median.cpuMs, figure.worst.cpuMs,
                figure.first.cpuMs);
}

// What one report yields. decode and records are the two halves of treeRead, read does the same
// work without the tree, and inTurns is the reading as the load does it.
struct Figures {
    bench::TurnFigures inTurns;
    ActionSpread decode;
    ActionSpread records;
    ActionSpread treeRead;
    ActionSpread read;
    ActionSpread shown;
    ActionSpread scrollPage;
    ActionSpread scrollLines;
};

// The list must not be empty, since the result of max_element is read without a check.
double worstOf(std::initializer_list<double> values) {
    return *std::max_element(values.begin(), values.end());
}

// Reads the answer, then shows it on page (built by makePage over container, the report's
// list arriving anew at every reload) and scrolls the table named tableName.
template <class Line>
Figures measure(const QByteArray& answer,
                const state::NotifierProvider<ReportListNotifier<Line>>& provider,
                const std::function<QWidget*(state::ProviderContainer&, QWidget*)>& makePage,
                const QString& tableName) {
    // Takes the value straight out of the result, so the answer has to be one that reads whole, as
    // those from answerOf are meant to.
    const auto readAnswer = [&answer] { return *readReportText<Line>(answer); };
    Figures figures;
    // First: a report's first reading in the process pays for what it touches first.
    figures.inTurns = bench::readingInTurnsMs<Line>(answer);
    figures.decode = bench::actionSpreadMs([&] { (void)parseJson(answer); }, 15);
    // Decoded once outside the timing, so that the next figure covers turning the tree into lines
    // and nothing else.
    const Json decoded = *parseJson(answer);
    figures.records =
        bench::actionSpreadMs([&] { (void)readReportList<Line>(decoded, &Line::fromJson); }, 15);
    figures.treeRead = bench::actionSpreadMs(
        [&] { (void)readReportList<Line>(*parseJson(answer), &Line::fromJson); }, 15);
    figures.read = bench::actionSpreadMs([&] { (void)readAnswer(); }, 15);

    // Read twice on purpose. A copy of a QList shares its storage with the original, while two
    // readings give lists of equal content with storage of their own, so each reload brings a list
    // that is not the one on screen.
    const QList<Line> first = readAnswer();
    const QList<Line> second = readAnswer();
    // Odd arrivals take the first list and even ones the second. The loader below refers to this
    // counter and to both lists, so they are declared before the container and outlive it.
    int arrivals = 0;
    state::ProviderContainer container;
    // The health page always opens its first tab: that tab's list is there at once, empty.
    if (static_cast<const void*>(&provider) != static_cast<const void*>(&stockAgingProvider))
        container.overrideWith(stockAgingProvider, [](state::Ref& ref) {
            // Skipped when stock aging is the report being measured, as its provider is then
            // overridden further down. The providers differ in type from report to report, so the
            // condition compares their addresses as untyped pointers.
            return std::make_unique<ReportListNotifier<StockAgingLine>>(
                ref, [](std::shared_ptr<ApiClient>) -> QCoro::Task<QList<StockAgingLine>> {
                    // Finishes without waiting for anything and never touches the client, so the
                    // first tab sends no request.
                    co_return {};
                });
        });
    container.overrideWith(provider, [&](state::Ref& ref) {
        return std::make_unique<ReportListNotifier<Line>>(
            ref, [&](std::shared_ptr<ApiClient>) -> QCoro::Task<QList<Line>> {
                // There is no co_await here, so the body runs to its end in the call that starts
                // it. With one, the captured references would have to stay valid until the
                // coroutine resumed.
                co_return ++arrivals % 2 ? first : second;
            });
    });
    QWidget window;
    window.resize(1440, 900);
    QWidget* page = makePage(container, &window);
    page->resize(window.size());
    window.show();
    QCoreApplication::processEvents();
    // Puts the first frame behind it, so that the reloads below are measured on a page that has
    // already been drawn.
    page->repaint();

    auto& notifier = provider.notifier(container);
    figures.shown = bench::actionSpreadMs(
        [&] {
            // The task is kept in a variable so that it lives until the repaint is done.
            auto reload = notifier.reload();
            page->repaint();
        },
        15);
    // findChild gives null when no child has this object name and type, and the next line uses the
    // result at once. tableName must therefore match the name the page gives its table.
    auto* view = page->findChild<StickyTableView*>(tableName);
    QScrollBar* bar = view->verticalScrollBar();
    int step = 0;
    figures.scrollPage = bench::actionSpreadMs(
        [&] {
            // Wraps round at the end: with a page step of 800 and a maximum of 2,000 the bar goes
            // to 800, 1,600 and then 400. The max keeps the divisor from being zero when the whole
            // table fits.
            bar->setValue((++step * bar->pageStep()) % std::max(1, bar->maximum()));
            view->repaint();
        },
        31);
    figures.scrollLines = bench::actionSpreadMs(
        [&] {
            // Moves on from where the bar stands, which at first is where the page scrolling left
            // it.
            bar->setValue((bar->value() + bar->singleStep() * 3) % std::max(1, bar->maximum()));
            view->repaint();
        },
        31);
    return figures;
}

// The health report page opened on tab index.
std::function<QWidget*(state::ProviderContainer&, QWidget*)> healthTab(int index) {
    // The index is captured by value because the returned function is called after healthTab has
    // ended. The tab is chosen before measure() shows the window, so the first frame already has
    // the right table.
    return [index](state::ProviderContainer& container, QWidget* window) {
        auto* page = new InventoryHealthReportScreen(container, window);
        page->tabBar()->setCurrentIndex(index);
        return page;
    };
}

} // namespace

int main(int argc, char** argv) {
    bench::OffscreenApplication app(argc, argv);
    initWidgetResources();
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;

    // Each report has its own line type, so measure() is a different function for each. run hides
    // that behind one signature, which lets all of them stand in one table.
    struct Row {
        const char* name;
        std::function<Figures(const QByteArray&)> run;
        Json (*line)(int);
    };
    // In each entry the provider, the tab index, the table name and the line builder must belong
    // to the same report; the compiler does not check that they do.
    const Row rows[] = {
        {"stock aging",
         [](const QByteArray& a) {
             return measure(a, stockAgingProvider, healthTab(0), QStringLiteral("stockAgingTable"));
         },
         stockAgingLine},
        {"expiry",
         [](const QByteArray& a) {
             return measure(a, expiryReportProvider, healthTab(1), QStringLiteral("expiryTable"));
         },
         expiryLine},
        {"count variance",
         [](const QByteArray& a) {
             return measure(a, countVarianceReportProvider, healthTab(2),
                            QStringLiteral("countVarianceTable"));
         },
         countVarianceLine},
        {"replenishment",
         [](const QByteArray& a) {
             return measure(a, replenishmentReportProvider, healthTab(3),
                            QStringLiteral("replenishmentTable"));
         },
         replenishmentLine},
        {"lot trace",
         [](const QByteArray& a) {
             return measure(a, lotTraceReportProvider, healthTab(4),
                            QStringLiteral("lotTraceTable"));
         },
         lotTraceLine},
        {"serial trace",
         [](const QByteArray& a) {
             return measure(a, serialTraceReportProvider, healthTab(5),
                            QStringLiteral("serialTraceTable"));
         },
         serialTraceLine},
        {"reservations",
         [](const QByteArray& a) {
             return measure(
                 a, reservationReportProvider,
                 [](state::ProviderContainer& c, QWidget* w) {
                     return new ReservationReportScreen(c, w);
                 },
                 QStringLiteral("reservationReportTable"));
         },
         reservationLine},
    };

    std::printf("health and reservation reports, %d lines each (ms on the UI thread: wall clock "
                "median, worst, first; processor time median, worst, first)\n",
                count);
    // The two goals are judged differently: the reading by the worst processor time of its longest
    // turn, the frames by the slowest median of wall clock time.
    double worstRead = 0;
    double worstFrame = 0;
    for (const Row& row : rows) {
        // Lives for one pass of the loop, so the answers of the seven reports are not all held in
        // memory at once.
        const QByteArray answer = answerOf(count, row.line);
        const Figures f = row.run(answer);
        std::printf("%s, answer %.1f MiB\n", row.name, double(answer.size()) / (1024.0 * 1024.0));
        print("tree: decode the answer's JSON", f.decode);
        print("tree: read the line records from it", f.records);
        print("tree: both, bytes to line records", f.treeRead);
        print("bytes to line records in one go", f.read);
        std::printf("  in turns, as loaded (%d turns)\n", f.inTurns.turns);
        print("  the longest turn", f.inTurns.longestTurn);
        print("  all turns", f.inTurns.whole);
        print("on screen once read (repaint)", f.shown);
        print("scroll a page (table repaint)", f.scrollPage);
        print("scroll three lines (table repaint)", f.scrollLines);
        worstRead = std::max(worstRead, f.inTurns.longestTurn.worst.cpuMs);
        worstFrame =
            std::max(worstFrame, worstOf({f.shown.median.wallMs, f.scrollPage.median.wallMs,
                                          f.scrollLines.median.wallMs}));
    }
    // 1000 / 60 gives the budget of 16.67 ms that both numbers are set against.
    std::printf("longest turn of a reading %.2f ms of processor time, slowest median frame %.2f "
                "ms (budget %.2f ms at 60 Hz)\n",
                worstRead, worstFrame, 1000.0 / 60);
    // The peak belongs to the whole process and so covers all the reports above, not the last one.
    // KiB divided by 1024 gives MiB.
    std::printf("  %-34s %8.1f MiB\n", "peak memory", double(bench::peakResidentKiB()) / 1024.0);
    bench::printReferenceWorkload();
    return 0;
}
