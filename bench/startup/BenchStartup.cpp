// Cold start of the client to its first shown frame, peak memory, and the processor time the
// idle sign-in screen takes. Run under a display (bench/run-startup.sh uses Xvfb); prints
// figures, asserts nothing.
#include "../common/BenchFigures.h"
#include "../common/FirstPaint.h"

#include "app/MyApp.h"
#include "app/Startup.h"
#include "core/state/ProviderContainer.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

constexpr int settleMs = 1000;
constexpr int idleMs = 5000;

// Notes the first paint of any widget of the window (the window itself is covered by its
// children and may never paint), then measures the idle screen.
class FirstFrameProbe : public QObject {
public:
    explicit FirstFrameProbe(QWidget* window)
        : m_window(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!m_seen && kiv::bench::paintsWidgetOf(watched, event, m_window)) {
            m_seen = true;
            m_firstFrameMs = kiv::bench::millisSinceProcessStart();
            m_firstFrameCpuMs = kiv::bench::processorMillisUsed();
            // Let the frame reach the screen, then report and measure.
            QTimer::singleShot(0, qApp, [this] { reportFirstFrame(); });
        }
        return QObject::eventFilter(watched, event);
    }

    bool seen() const { return m_seen; }

private:
    void reportFirstFrame() {
        std::printf("first frame: %.1f ms after process start\n", m_firstFrameMs);
        std::printf("processor time to the first frame: %.1f ms\n", m_firstFrameCpuMs);
        std::printf("peak memory: %.1f MiB\n", kiv::bench::peakResidentKiB() / 1024.0);
        std::fflush(stdout);
        QTimer::singleShot(settleMs, qApp, [this] {
            m_idleStartCpu = kiv::bench::processorMillisUsed();
            QTimer::singleShot(idleMs, qApp, [this] {
                const double used = kiv::bench::processorMillisUsed() - m_idleStartCpu;
                std::printf("idle sign-in screen: %.1f %% of one core over %d s\n",
                            100.0 * used / idleMs, idleMs / 1000);
                // Includes what waits for the first frame, such as the first update check.
                std::printf("peak memory after the idle screen: %.1f MiB\n",
                            kiv::bench::peakResidentKiB() / 1024.0);
                QCoreApplication::quit();
            });
        });
    }

    QWidget* m_window;
    bool m_seen = false;
    double m_firstFrameMs = 0;
    double m_firstFrameCpuMs = 0;
    double m_idleStartCpu = 0;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    kiv::prepareApplication();
    kiv::validateProductionConfiguration();
    kiv::state::ProviderContainer container;
    kiv::MyApp window(container);
    FirstFrameProbe probe(&window);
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
