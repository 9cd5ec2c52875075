// Cold start of the client to its first shown frame, peak memory, and the processor time the
// idle sign-in screen takes; then the whole of a run that quits at its first frame, in a
// process of its own. Run under a display (bench/run-startup.sh uses Xvfb); prints figures,
// asserts nothing.
#include "../common/ActionTiming.h"
#include "../common/BenchFigures.h"
#include "../common/FirstPaint.h"
#include "../common/WholeProcess.h"

#include "app/MyApp.h"
#include "app/Startup.h"
#include "core/state/ProviderContainer.h"
#include "core/theme/FontDatabaseLookAhead.h"
#include "core/utils/SteadyHeap.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

constexpr int settleMs = 1000;
constexpr int idleMs = 5000;

// Notes the first paint of any widget of the window (the window itself is covered by its
// children and may never paint) and the end of that frame, then measures the idle screen.
class FirstFrameProbe : public QObject {
public:
    FirstFrameProbe(QWidget* window, const char* program, bool toFirstFrameOnly)
        : m_window(window)
        , m_program(program)
        , m_toFirstFrameOnly(toFirstFrameOnly) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!m_seen && kiv::bench::paintsWidgetOf(watched, event, m_window)) {
            m_seen = true;
            m_paintStartMs = kiv::bench::millisSinceProcessStart();
            const kiv::bench::PaintMeter meter;
            // The frame is shown once every widget of it has painted and the window is flushed,
            // which the event loop does before it runs the next timer.
            QTimer::singleShot(0, qApp, [this, meter] {
                m_firstFrameMs = kiv::bench::millisSinceProcessStart();
                m_firstFrameCpuMs = kiv::bench::processorMillisUsed();
                m_paint = meter.figure();
                if (m_toFirstFrameOnly)
                    QCoreApplication::quit();
                else
                    measureAfterFirstFrame();
            });
        }
        return QObject::eventFilter(watched, event);
    }

    bool seen() const { return m_seen; }

private:
    void measureAfterFirstFrame() {
        const double peakMiB = kiv::bench::peakResidentKiB() / 1024.0;
        QTimer::singleShot(settleMs, qApp, [this, peakMiB] {
            m_idleStartCpu = kiv::bench::processorMillisUsed();
            QTimer::singleShot(idleMs, qApp, [this, peakMiB] {
                const double idleCpu = kiv::bench::processorMillisUsed() - m_idleStartCpu;
                // Includes what waits for the first frame, such as the first update check.
                const double idlePeakMiB = kiv::bench::peakResidentKiB() / 1024.0;
                const kiv::bench::WholeProcessFigure whole =
                    kiv::bench::runToFirstFrameAndQuit(m_program);
                kiv::bench::printStartupFigures("", m_firstFrameMs, m_paintStartMs, m_paint, whole,
                                                m_firstFrameCpuMs, peakMiB);
                std::printf("idle sign-in screen: %.1f %% of one core over %d s\n",
                            100.0 * idleCpu / idleMs, idleMs / 1000);
                std::printf("peak memory after the idle screen: %.1f MiB\n", idlePeakMiB);
                kiv::bench::printReferenceWorkload();
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        });
    }

    QWidget* m_window;
    const char* m_program;
    bool m_toFirstFrameOnly;
    bool m_seen = false;
    double m_paintStartMs = 0;
    kiv::bench::PaintFigure m_paint;
    double m_firstFrameMs = 0;
    double m_firstFrameCpuMs = 0;
    double m_idleStartCpu = 0;
};

} // namespace

int main(int argc, char** argv) {
    const bool toFirstFrameOnly = kiv::bench::runsToFirstFrameOnly(argc, argv);
    // As the program starts.
    kiv::freeSmallBlocksAsTheyGo();
    const kiv::FontDatabaseLookAhead fonts;
    QApplication app(argc, argv);
    kiv::prepareApplication();
    kiv::validateProductionConfiguration();
    kiv::state::ProviderContainer container;
    kiv::MyApp window(container);
    FirstFrameProbe probe(&window, argv[0], toFirstFrameOnly);
    app.installEventFilter(&probe);
    window.resize(1440, 900);
    window.show();
    QTimer::singleShot(10000, &app, [&probe] {
        if (probe.seen())
            return;
        std::printf("no frame within 10 s\n");
        QCoreApplication::exit(1);
    });
    return app.exec();
}
