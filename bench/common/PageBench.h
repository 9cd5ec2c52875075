#pragma once

#include "ActionTiming.h"
#include "BenchFigures.h"

#include "core/theme/AppTheme.h"
#include "core/widgets/PageKitWarmUp.h"

#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace kiv::bench {

// The application a page benchmark runs in: offscreen, with the theme's typeface loaded as
// the client loads it.
class OffscreenApplication {
public:
    OffscreenApplication(int& argc, char** argv)
        : m_offscreen(qputenv("QT_QPA_PLATFORM", "offscreen"))
        , m_app(argc, argv) {
        ensureInterFont();
    }

private:
    bool m_offscreen;
    QApplication m_app;
};

// The item count given as the first argument, or fallback; at least 1.
inline int countArgument(int argc, char** argv, int fallback) {
    return argc > 1 ? std::max(1, std::atoi(argv[1])) : fallback;
}

// Lets the event loop run for a while after the page's first frame, as it does before anyone
// can act: what a page prepares when idle is then done, as it would be for a user.
inline void idleAfterFirstFrame(int ms = 300) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A first visit's page: built (by make) while its lists load, shown at the window's size and
// painted, then left to idle after its first frame before the lists arrive. Keeps the build's
// figures and the UI thread's processor time of the idle (the page's warm-up is in it).
struct FirstVisits {
    std::vector<double> buildWall;
    std::vector<double> buildCpu;
    std::vector<double> idleCpu;

    template <class Make> auto visit(QWidget& window, Make&& make) {
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = threadCpuMillis();
        auto* page = make();
        page->resize(window.size());
        page->show();
        QCoreApplication::processEvents();
        window.repaint();
        buildCpu.push_back(threadCpuMillis() - cpuStart);
        buildWall.push_back(double(timer.nsecsElapsed()) / 1e6);
        const double idleStart = threadCpuMillis();
        idleAfterFirstFrame();
        idleCpu.push_back(threadCpuMillis() - idleStart);
        return page;
    }
    ActionSpread builds() const { return spreadOf(buildWall, buildCpu); }
};

// The line under a first visit's row: the processor time of the idles before it.
inline void printIdleLine(const FirstVisits& visits) {
    const ActionSpread idle = spreadOf(visits.idleCpu, visits.idleCpu);
    std::printf("  %-30s %8.2f ms cpu median, %.2f first (the warm-up in it)\n",
                "  idle after its first frame", idle.median.cpuMs, idle.first.cpuMs);
}

// What the shell's window does once idle after its first frame, before anyone can open a
// page: the page kit's warm-up, run here step by step. The spread is of its steps.
inline ActionSpread shellIdleWarmUp() {
    const QList<std::function<void()>> steps = pageKitWarmUpSteps();
    return stepSpreadMs([&steps](int i) { steps[i](); }, int(steps.size()));
}

// A list scrolled a screen down at each step, from the top again every third step: the cards
// leaving the view go to the items coming into it. The step includes the window's repaint.
inline ActionSpread screenScrollSpreadMs(QScrollBar* bar, QWidget& window, int runs) {
    return stepSpreadMs(
        [&](int) {
            bar->setValue(bar->value() + bar->pageStep());
            deliverPostedWork();
            window.repaint();
        },
        runs,
        [&](int run) {
            if (run % 3 == 0)
                bar->setValue(0);
            deliverPostedWork();
        });
}

// The lines under a page benchmark's table: the frame it is held to, the process's peak
// memory and the reference workload.
inline void printPageFooter() {
    std::printf("  %-30s %8.2f ms (60 Hz)\n", "frame budget", 1000.0 / 60);
    std::printf("  %-30s %8.1f MiB\n", "peak memory", double(peakResidentKiB()) / 1024.0);
    printReferenceWorkload();
}

} // namespace kiv::bench
