#pragma once

#include "ActionTiming.h"
#include "BenchFigures.h"
#include "FirstPaint.h"

#include "core/theme/AppTheme.h"
#include "core/theme/ThemeController.h"
#include "core/utils/SteadyHeap.h"
#include "core/widgets/PageKitWarmUp.h"

#include <QAbstractEventDispatcher>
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

// The application of a page benchmark, which can tell the longest turn of its event loop: the
// events it delivers between two waits of the loop, which input arriving meanwhile waits for.
class TurnTimingApplication : public QApplication {
public:
    using QApplication::QApplication;

    // Starts over; the turns are timed from the next one on.
    void startTimingTurns() {
        m_longest = {0, 0};
        m_turn = {0, 0};
        m_timing = true;
        if (!m_watching) {
            m_watching = true;
            connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                    this, [this] { endTurn(); });
        }
    }
    // The longest turn since startTimingTurns(); timing stops.
    ActionFigure stopTimingTurns() {
        endTurn();
        m_timing = false;
        return m_longest;
    }

    bool notify(QObject* receiver, QEvent* event) override {
        if (!m_timing || m_depth > 0)
            return deliver(receiver, event);
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = threadCpuMillis();
        const bool done = deliver(receiver, event);
        m_turn.wallMs += double(timer.nsecsElapsed()) / 1e6;
        m_turn.cpuMs += threadCpuMillis() - cpuStart;
        return done;
    }

private:
    bool deliver(QObject* receiver, QEvent* event) {
        ++m_depth;
        struct Leave {
            int& depth;
            ~Leave() { --depth; }
        } leave{m_depth};
        return QApplication::notify(receiver, event);
    }

    void endTurn() {
        m_longest.wallMs = std::max(m_longest.wallMs, m_turn.wallMs);
        m_longest.cpuMs = std::max(m_longest.cpuMs, m_turn.cpuMs);
        m_turn = {0, 0};
    }

    bool m_timing = false;
    bool m_watching = false;
    int m_depth = 0;
    ActionFigure m_turn{0, 0};
    ActionFigure m_longest{0, 0};
};

// The application a page benchmark runs in: offscreen, with the light theme installed as the
// client has it once its first frame is up (Fusion, palette, typeface and style sheet), so a
// page is styled, laid out and painted as a user's is.
class OffscreenApplication {
public:
    OffscreenApplication(int& argc, char** argv)
        : m_offscreen(startAsTheClientDoes())
        , m_app(argc, argv)
        , m_theme(&m_app) {
        m_theme.apply(ThemeMode::Light);
    }

private:
    // The heap set as the client's, and no screen.
    static bool startAsTheClientDoes() {
        freeSmallBlocksAsTheyGo();
        return qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    bool m_offscreen;
    TurnTimingApplication m_app;
    ThemeController m_theme;
};

// The item count given as the first argument, or fallback; at least 1.
inline int countArgument(int argc, char** argv, int fallback) {
    return argc > 1 ? std::max(1, std::atoi(argv[1])) : fallback;
}

// Lets the event loop run for a while after the page's first frame, as it does before anyone
// can act: what a page prepares when idle is then done, as it would be for a user. Returns the
// longest turn of the loop meanwhile (a step of a warm-up is one), zero outside an
// OffscreenApplication.
inline ActionFigure idleAfterFirstFrame(int ms = 300) {
    auto* app = dynamic_cast<TurnTimingApplication*>(QCoreApplication::instance());
    if (app)
        app->startTimingTurns();
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return app ? app->stopTimingTurns() : ActionFigure{0, 0};
}

// The longest turn of the event loop in the idle after each action's frame: what the action
// left to the turns after it (the cards around the view that a list makes after the frame).
struct TurnsAfter {
    std::vector<double> wall;
    std::vector<double> cpu;

    void idle(int ms = 100) {
        const ActionFigure longest = idleAfterFirstFrame(ms);
        wall.push_back(longest.wallMs);
        cpu.push_back(longest.cpuMs);
    }
    ActionSpread spread() const { return spreadOf(wall, cpu); }
};

// Notes whether any widget of window painted while it lives.
class WindowPaints : public QObject {
public:
    explicit WindowPaints(QWidget& window)
        : m_window(&window) {
        qApp->installEventFilter(this);
    }
    ~WindowPaints() override { qApp->removeEventFilter(this); }
    bool seen() const { return m_seen; }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!m_seen && paintsWidgetOf(watched, event, m_window))
            m_seen = true;
        return false;
    }

private:
    QWidget* m_window;
    bool m_seen = false;
};

// Puts a page just shown in window on screen as the event loop does: the updates Qt queued for
// each widget shown arrive first, then the window paints once. A window.repaint() straight after
// show() would come before them and leave out the opaque widgets (a table's rows and their
// buttons) wherever the window had nothing dirty already, as in its first page. A window the
// loop left unpainted is painted here, so the frame is counted once either way.
inline void paintShownPage(QWidget& window) {
    WindowPaints paints(window);
    QCoreApplication::processEvents();
    if (!paints.seen())
        window.repaint();
}

// What the event loop does after a change before the next input, with the frame it paints
// counted once: the posted work (layouts, the paint of what the change made dirty, the widgets
// retired), and the whole window painted here only when the loop left it unpainted.
inline void deliverFrame(QWidget& window) {
    WindowPaints paints(window);
    deliverPostedWork();
    if (!paints.seen())
        window.repaint();
}

// A first visit's page: built (by make) while its lists load, shown at the window's size and
// painted, then left to idle after its first frame before the lists arrive. Keeps the build's
// figures, the UI thread's processor time of the idle (the page's warm-up is in it) and the
// idle's longest turn of the event loop.
struct FirstVisits {
    std::vector<double> buildWall;
    std::vector<double> buildCpu;
    std::vector<double> idleCpu;
    std::vector<double> turnWall;
    std::vector<double> turnCpu;

    template <class Make> auto visit(QWidget& window, Make&& make) {
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = threadCpuMillis();
        auto* page = firstFrame(window, make);
        buildCpu.push_back(threadCpuMillis() - cpuStart);
        buildWall.push_back(double(timer.nsecsElapsed()) / 1e6);
        const double idleStart = threadCpuMillis();
        const ActionFigure longest = idleAfterFirstFrame();
        idleCpu.push_back(threadCpuMillis() - idleStart);
        turnWall.push_back(longest.wallMs);
        turnCpu.push_back(longest.cpuMs);
        return page;
    }
    ActionSpread builds() const { return spreadOf(buildWall, buildCpu); }
    ActionSpread longestTurns() const { return spreadOf(turnWall, turnCpu); }

    // The timed region of a visit, a function of its own so that a profile can be limited to
    // it (callgrind --toggle-collect='*FirstVisits::firstFrame*').
    template <class Make> [[gnu::noinline]] static auto firstFrame(QWidget& window, Make&& make) {
        auto* page = make();
        page->resize(window.size());
        page->show();
        paintShownPage(window);
        return page;
    }
};

// The lines under a first visit's row: the processor time of the idles before it, and the
// longest turn of the event loop in each, which input arriving meanwhile waits for at most.
inline void printIdleLine(const FirstVisits& visits) {
    const ActionSpread idle = spreadOf(visits.idleCpu, visits.idleCpu);
    std::printf("  %-30s %8.2f ms cpu median, %.2f first (the warm-up in it)\n",
                "  idle after its first frame", idle.median.cpuMs, idle.first.cpuMs);
    printSpreadRow("    its longest turn", visits.longestTurns());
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
            deliverFrame(window);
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
