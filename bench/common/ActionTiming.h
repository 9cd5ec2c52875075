#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace kiv::bench {

// CPU time of this thread: on a busy machine it shows the work apart from the waiting.
inline double threadCpuMillis() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

struct ActionFigure {
    double wallMs;
    double cpuMs;
};

// A step's figures over a process's runs; the first run of a process pays for what the process
// touches for the first time (fonts, glyphs, fresh memory, a widget type's first layout).
struct ActionSpread {
    ActionFigure median;
    ActionFigure worst;
    ActionFigure first;
};

// The spread of samples taken in the order they were run.
inline ActionSpread spreadOf(std::vector<double> wall, std::vector<double> cpu) {
    if (wall.empty() || cpu.empty())
        return {};
    const ActionFigure first{wall.front(), cpu.front()};
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    return {{wall[wall.size() / 2], cpu[cpu.size() / 2]}, {wall.back(), cpu.back()}, first};
}

// What the event loop does after an action before the next input: the layouts and paints the
// action asked for (only the areas it changed) and the deletions of the widgets it retired.
[[gnu::noinline]] inline void deliverPostedWork() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Medians and maxima of the wall-clock and the CPU time of step, given the run's index; before,
// when given, runs untimed ahead of each step.
inline ActionSpread stepSpreadMs(const std::function<void(int run)>& step, int runs = 9,
                                 const std::function<void(int run)>& before = {}) {
    std::vector<double> wall;
    std::vector<double> cpu;
    for (int i = 0; i < runs; ++i) {
        if (before)
            before(i);
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = threadCpuMillis();
        step(i);
        cpu.push_back(threadCpuMillis() - cpuStart);
        wall.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return spreadOf(std::move(wall), std::move(cpu));
}

// Medians and maxima of the wall-clock and the CPU time of action.
inline ActionSpread actionSpreadMs(const std::function<void()>& action, int runs = 9) {
    return stepSpreadMs([&action](int) { action(); }, runs);
}

// Medians of the wall-clock and the CPU time of action.
inline ActionFigure medianActionMs(const std::function<void()>& action, int runs = 9) {
    return actionSpreadMs(action, runs).median;
}

// An action as the event loop puts it on screen: only what it changed is painted.
inline ActionSpread deliveredSpreadMs(const std::function<void()>& action) {
    return actionSpreadMs([&] {
        action();
        deliverPostedWork();
    });
}

// An action followed by a repaint of the whole page (a widget), as the earlier figures were
// taken; a template so that benchmarks without widgets need not include them.
template <typename Page>
ActionSpread repaintedSpreadMs(Page* page, const std::function<void()>& action) {
    return actionSpreadMs([&] {
        action();
        page->repaint();
    });
}

// One row of a page benchmark's table: median, worst and first wall clock, then the same of
// the CPU time.
inline void printSpreadRow(const char* label, const ActionSpread& figure) {
    std::printf("  %-30s %8.2f %8.2f %8.2f   %8.2f %8.2f %8.2f\n", label, figure.median.wallMs,
                figure.worst.wallMs, figure.first.wallMs, figure.median.cpuMs, figure.worst.cpuMs,
                figure.first.cpuMs);
}

// The head of a table of printSpreadRow()'s rows.
inline void printSpreadHeader() {
    std::printf("  %-30s %8s %8s %8s   %8s %8s %8s\n", "", "wall", "worst", "first", "cpu", "worst",
                "first");
}

// Where the reference workload leaves its result, so the optimiser cannot drop the work.
inline volatile std::uint64_t referenceWorkloadSink = 0;

// A fixed piece of work (sorting and hashing a million generated numbers) timed in the same
// process as a benchmark's figures: when it takes longer than usual, the machine was busy and
// the figures beside it are inflated alike; when it does not, a slower figure is the code's.
inline void printReferenceWorkload() {
    const auto work = [] {
        std::vector<std::uint64_t> numbers(1u << 20);
        std::uint64_t state = 0x9E3779B97F4A7C15ull;
        for (std::uint64_t& n : numbers) {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            n = state >> 11;
        }
        std::sort(numbers.begin(), numbers.end());
        std::uint64_t hash = 0;
        for (std::uint64_t n : numbers)
            hash = (hash ^ n) * 1099511628211ull;
        referenceWorkloadSink = hash;
    };
    const ActionSpread spread = actionSpreadMs(work, 5);
    std::printf("  reference workload median %7.2f ms (cpu %7.2f), worst %7.2f ms, first %7.2f "
                "ms: the same fixed work on every run, to tell a busy machine from a slower "
                "figure\n",
                spread.median.wallMs, spread.median.cpuMs, spread.worst.wallMs,
                spread.first.wallMs);
}

// The four figures of a list page, as both page benchmarks print them: the goal holds for the
// worst run, not only the median.
inline void printListPageFigures(const ActionSpread& keystroke, const ActionSpread& sort,
                                 const ActionSpread& filter, const ActionSpread& pageChange) {
    printSpreadHeader();
    printSpreadRow("search keystroke", keystroke);
    printSpreadRow("sort change", sort);
    printSpreadRow("filter apply", filter);
    printSpreadRow("page change", pageChange);
    std::printf("  frame budget             %8.2f ms (60 Hz)\n", 1000.0 / 60);
}

} // namespace kiv::bench
