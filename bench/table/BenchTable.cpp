// The shared table with 10,000 rows: time to build and show it, to show it re-sorted, to
// scroll by a page, to drag a column edge and to repaint a selection change, and the peak
// memory. Run under a display (or QT_QPA_PLATFORM=offscreen); prints figures, asserts
// nothing. Every figure runs from the interaction to the finished repaint of what changed.
#include "../common/ActionTiming.h"
#include "../common/BenchFigures.h"

#include "core/theme/AppTheme.h"
#include "core/theme/ThemeController.h"
#include "core/utils/SteadyHeap.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/ClippedCard.h"
#include "core/widgets/RoundedBox.h"
#include "core/widgets/StickyResizableTable.h"
#include "core/widgets/StockIndicator.h"
#include "core/widgets/WidgetTheme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace kiv;

namespace {

// Builds the table over and over in one card, then puts the last one through sorting, scrolling,
// column dragging, selection and a narrow window, in that order. Each measured step restarts the
// stopwatch, changes something, calls finishFrame to drive the event loop by hand, and adds the
// sample to a Figures that report prints. A single paint counter watches the viewport of each
// table, and finishFrame uses it to count frames in which nothing was painted. The scenes share
// the table, its rows and the selection set, so each starts from the state the one before left.
constexpr int rowCount = 10000;
// About 16.67 ms; report holds the worst CPU time against it.
constexpr double frameBudgetMs = 1000.0 / 60.0;

// One product line. The id is the key of the selection set, so it must be unique; low and critical
// are the limits handed to the stock indicator with each stock figure.
struct Row {
    QString id;
    QString name;
    QString sku;
    QString barcode;
    QString category;
    double price;
    double stock;
    double low;
    double critical;
};

QList<Row> makeRows() {
    QList<Row> rows;
    rows.reserve(rowCount);
    const QStringList categories{"Electronics", "Accessories", "Office"};
    for (int i = 0; i < rowCount; ++i) {
        // A scrambled order, so sorting has work to do.
        const int key = (i * 7919) % rowCount;
        // Row 1 has key 7919: "Product 07919", price 1 + 419 * 0.37 = 156.03 and stock 179 - 10 =
        // 169. The five-digit padding makes text order equal number order. Stock runs from -10 to
        // 169, so it falls below critical, between the limits and above low.
        rows.append({QStringLiteral("id-%1").arg(i),
                     QStringLiteral("Product %1").arg(key, 5, 10, QLatin1Char('0')),
                     QStringLiteral("SKU-%1").arg(key), QStringLiteral("40%1").arg(100000000 + key),
                     categories[i % 3], 1.0 + (key % 500) * 0.37, double(key % 180) - 10, 40, 10});
    }
    return rows;
}

// Called anew for each table and inside the timed part of the build rounds, so looking up the
// icons and making the columns is part of the build figure.
QList<StickyTableColumn<Row>> columns() {
    using Column = StickyTableColumn<Row>;
    const auto left = Qt::AlignLeft | Qt::AlignVCenter;
    const QIcon thumbIcon = AppIcon::named(QStringLiteral("checklist"));
    const QIcon moreIcon = AppIcon::named(QStringLiteral("more-vert"));
    return {
        Column{QStringLiteral("Product"), 250, 180, 380, 0.45, left, left,
               [thumbIcon](const Row& r) {
                   // The row is captured by value because the painter is returned from this
                   // function and may run after the reference r has gone.
                   return TableCell::painted(
                       [r, thumbIcon](QPainter& p, const QRect& rect, const TableCellContext& c) {
                           // A 36 pixel square; the inset of 8.5 on each side leaves 19 pixels for
                           // the icon. The name starts at 46, which leaves a gap of 10 after the
                           // square.
                           const QRectF thumb(rect.left(), rect.center().y() - 17.5, 36, 36);
                           RoundedBox::paint(p, thumb, 8, QColor(26, 115, 232, 30));
                           AppIcon::paint(p, thumbIcon, thumb.adjusted(8.5, 8.5, -8.5, -8.5),
                                          QColor(0x1A73E8));
                           c.drawText(p, r.name, WidgetTheme::font(TextRole::BodyMedium, 600),
                                      c.palette.color(QPalette::Text), rect.adjusted(46, 0, 0, 0));
                       },
                       r.name);
               }},
        Column{QStringLiteral("SKU / Barcode"), 170, 72, 280, 0.25, left, left,
               [](const Row& r) {
                   return TableCell::lines(
                       r.sku,
                       CellTextStyle().withPixelSize(11).withWeight(600).withColor(
                           QColor(0x1A73E8)),
                       r.barcode, CellTextStyle().withPixelSize(10));
               }},
        Column{QStringLiteral("Category"), 126, 72, 220, 0, left, left,
               [](const Row& r) { return TableCell(r.category); }},
        Column{QStringLiteral("Price"), 96, 72, 180, 0, left, left,
               [](const Row& r) {
                   return TableCell::text(QStringLiteral("$") + QString::number(r.price, 'f', 2),
                                          CellTextStyle().withWeight(600));
               }},
        Column{QStringLiteral("Stock Status"), 176, 138, 260, 0.3, left, left,
               [](const Row& r) {
                   return TableCell::painted(
                       [r](QPainter& p, const QRect& rect, const TableCellContext& c) {
                           StockIndicator::paint(p, rect, Qt::AlignLeft | Qt::AlignVCenter, r.stock,
                                                 r.low, r.critical, QStringLiteral("units"), c.dark,
                                                 c.textRuns);
                       });
               }},
        Column{QStringLiteral("Actions"), 72, 56, 140, 0, Qt::AlignCenter, Qt::AlignCenter,
               [moreIcon](const Row&) {
                   // Hands over a factory rather than a button: a button exists only once the
                   // factory is called with a parent, which then owns it.
                   return TableCell::widget([moreIcon](QWidget* parent) {
                       auto* button = new QToolButton(parent);
                       button->setIcon(moreIcon);
                       button->setIconSize(QSize(20, 20));
                       button->setToolTip(QStringLiteral("Product actions"));
                       return button;
                   });
               },
               true},
    };
}

// Wall time and the main thread's own CPU time, which a busy machine disturbs less.
class Stopwatch {
public:
    void restart() {
        m_wall.restart();
        m_cpu = bench::threadCpuMillis();
    }
    double wallMs() const { return double(m_wall.nsecsElapsed()) / 1e6; }
    // The CPU clock is per thread, so this must be read on the thread that restarted the watch.
    double cpuMs() const { return bench::threadCpuMillis() - m_cpu; }

private:
    QElapsedTimer m_wall;
    double m_cpu = 0;
};

// Samples of one scene. Both lists grow together, so the same index is the same step, and they
// stay in the order measured, with the costlier first run at the front.
struct Figures {
    std::vector<double> wall;
    std::vector<double> cpu;
    void add(const Stopwatch& watch) {
        wall.push_back(watch.wallMs());
        cpu.push_back(watch.cpuMs());
    }
    bench::ActionSpread spread() const { return bench::spreadOf(wall, cpu); }
};

// Counts the body's paint events, to show that every measured frame really painted.
class PaintCounter : public QObject {
public:
    // Never reset; finishFrame compares the value before and after a frame.
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        // False lets the event go on to the viewport, which would otherwise not paint.
        return false;
    }
};

PaintCounter paintCounter;
int framesWithoutPaint = 0;

// What the event loop does after an interaction, up to the finished frame: pending layout,
// the deferred deletion of widget cells that left the view, and painting what changed.
void finishFrame() {
    const int before = paintCounter.paints;
    QCoreApplication::processEvents();
    // processEvents leaves deferred deletions alone when no event loop is running, and this
    // program never calls exec. Without this line, discarded cell widgets would pile up from step
    // to step. The pass after it handles whatever the deletions cause.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    // Both passes count: a paint in either one is enough.
    if (paintCounter.paints == before)
        ++framesWithoutPaint;
}

// Median, worst and first, wall clock and CPU time, and whether the worst CPU time fits a frame.
void report(const char* what, const Figures& f) {
    // The verdict uses the worst CPU time, not wall time: 16.6 ms passes and 16.7 ms does not.
    const bench::ActionSpread s = f.spread();
    std::printf("%-34s wall %6.2f worst %6.2f first %6.2f ms | cpu %6.2f worst %6.2f first %6.2f "
                "ms  %s\n",
                what, s.median.wallMs, s.worst.wallMs, s.first.wallMs, s.median.cpuMs,
                s.worst.cpuMs, s.first.cpuMs,
                s.worst.cpuMs <= frameBudgetMs ? "within a 60 Hz frame" : "LONGER than a frame");
}

} // namespace

int main(int argc, char** argv) {
    // The heap set as the client's.
    kiv::freeSmallBlocksAsTheyGo();
    QApplication app(argc, argv);
    ensureInterFont();
    ThemeController theme(&app);
    theme.apply(ThemeMode::Light);

    // Made before the memory line is printed, so that figure already contains the row data and the
    // later growth does not include it.
    QList<Row> rows = makeRows();
    std::printf("rows: %d, window 1440 x 900, peak memory before the table: %.1f MiB\n", rowCount,
                bench::peakResidentKiB() / 1024.0);

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(24, 24, 24, 24);
    auto* card = new ClippedCard(&window);
    layout->addWidget(card);
    window.resize(1440, 900);
    window.show();
    QCoreApplication::processEvents();

    QSet<QString> selected;
    Stopwatch clock;
    StickyResizableTable<Row>* table = nullptr;
    // The first table of the process also loads fonts, glyphs, icons and style rules (the
    // first column); the ones after it show what opening a list page costs.
    Figures build;
    for (int round = 0; round < 6; ++round) {
        clock.restart();
        table = new StickyResizableTable<Row>(columns());
        table->setHeaderHeight(56);
        table->setRowHeight(48);
        // The table asks this set for each row's state, so a scene changes the set first and then
        // tells the table.
        table->setIsSelected([&](const Row& r) { return selected.contains(r.id); });
        table->setRows(rows);
        // Must be installed before finishFrame, or the first paint would go uncounted and the
        // frame would be taken for an empty one.
        table->viewport()->installEventFilter(&paintCounter);
        card->setContent(table);
        finishFrame();
        build.add(clock);
    }
    report("build and first paint", build);

    // The same with a page of 100 rows, to show what the row count itself costs.
    Figures smallBuild;
    // The first 100 rows in the scrambled order, with the same columns and heights as the full
    // table.
    const QList<Row> page = rows.mid(0, 100);
    for (int round = 0; round < 5; ++round) {
        clock.restart();
        auto* small = new StickyResizableTable<Row>(columns());
        small->setHeaderHeight(56);
        small->setRowHeight(48);
        small->setRows(page);
        small->viewport()->installEventFilter(&paintCounter);
        card->setContent(small);
        finishFrame();
        smallBuild.add(clock);
    }
    report("build and first paint, 100 rows", smallBuild);
    // The small tables took over the card, so a full one is put back for the scenes below. This
    // build is not timed, though its frame still counts in the empty-frame check.
    table = new StickyResizableTable<Row>(columns());
    table->setHeaderHeight(56);
    table->setRowHeight(48);
    table->setIsSelected([&](const Row& r) { return selected.contains(r.id); });
    table->setRows(rows);
    table->viewport()->installEventFilter(&paintCounter);
    card->setContent(table);
    finishFrame();

    Figures sortOnly, resortShow;
    for (int round = 0; round < 10; ++round) {
        clock.restart();
        // Picks the key, not the direction: even rounds sort by price, odd ones by name, both
        // upwards. Alternating gives each sort real work, where repeating one key would find the
        // rows already in order. Each price is shared by 20 rows, and the stable sort keeps those
        // in their previous order. The last round leaves the rows sorted by name.
        const bool ascending = round % 2 == 0;
        std::stable_sort(rows.begin(), rows.end(), [ascending](const Row& a, const Row& b) {
            return ascending ? a.price < b.price : a.name < b.name;
        });
        sortOnly.add(clock);
        // Restarted so that sorting and showing are separate figures.
        clock.restart();
        table->setRows(rows);
        finishFrame();
        resortShow.add(clock);
    }
    report("sort 10,000 rows (caller's work)", sortOnly);
    report("show re-sorted rows", resortShow);

    Figures scroll;
    auto* bar = table->verticalScrollBar();
    for (int step = 0; step < 60; ++step) {
        clock.restart();
        // Sixty pages of at most 900 pixels are 54,000, against 480,000 for 10,000 rows of 48, so
        // the bar stays clear of its end. At the end setValue would change nothing and the frame
        // would count as empty.
        bar->setValue(bar->value() + bar->pageStep());
        finishFrame();
        scroll.add(clock);
    }
    report("scroll one page", scroll);

    Figures jump;
    for (int step = 0; step < 20; ++step) {
        clock.restart();
        // Starts with the bottom, since the page scrolling left the bar in between, and finishes
        // at the top.
        bar->setValue((step % 2) ? 0 : bar->maximum());
        finishFrame();
        jump.add(clock);
    }
    report("jump between top and bottom", jump);

    Figures drag;
    for (int step = 0; step < 40; ++step) {
        clock.restart();
        // Twenty steps of 3 pixels out and twenty back, 60 each way, on the second column.
        table->resizeColumnBy(1, step < 20 ? 3 : -3);
        finishFrame();
        drag.add(clock);
    }
    report("column drag step", drag);

    Figures selectAll;
    for (int round = 0; round < 10; ++round) {
        if (round % 2 == 0) {
            for (const auto& r : rows)
                selected.insert(r.id);
        } else {
            selected.clear();
        }
        // Restarted after the set is filled or cleared, so 10,000 insertions are not charged to
        // the table.
        clock.restart();
        table->setAllSelected(round % 2 == 0);
        finishFrame();
        selectAll.add(clock);
    }
    report("select or clear all 10,000", selectAll);

    // A narrow window: the name and the actions stay at the edges while the middle columns
    // scroll sideways beneath them.
    window.resize(640, 700);
    // The resize has to be laid out before the scroll range and the pinned widths are read below.
    finishFrame();
    auto* across = table->horizontalScrollBar();
    std::printf("narrow window: sideways range %d, pinned %d at the left and %d at the right\n",
                across->maximum(), table->pinning().startWidth, table->pinning().endWidth);
    Figures sideways;
    for (int step = 0; step < 40; ++step) {
        clock.restart();
        // Ten steps of 12 to the right reach 120, ten more return, and this happens twice. It
        // needs a range of at least 120: with 100, the tenth step would stay at 100 and paint
        // nothing.
        across->setValue(across->value() + (step % 20 < 10 ? 12 : -12));
        finishFrame();
        sideways.add(clock);
    }
    report("scroll sideways, pinned columns", sideways);

    std::printf("frames that painted nothing (should be 0): %d\n", framesWithoutPaint);
    // The peak of the whole run, all tables built included, since it is not reset between scenes.
    std::printf("peak memory (VmHWM): %.1f MiB\n", bench::peakResidentKiB() / 1024.0);
    bench::printReferenceWorkload();
    return 0;
}
