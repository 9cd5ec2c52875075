// Cold start of the client to its first shown frame, and peak memory. Run under a display
// (bench/run-startup.sh uses Xvfb); prints figures, asserts nothing.
#include "../common/BenchFigures.h"

#include "app/MyApp.h"
#include "app/Startup.h"
#include "core/state/ProviderContainer.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

namespace {

class FirstFrameProbe : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            m_firstFrameMs = kiv::bench::millisSinceProcessStart();
            // Let the frame reach the screen, then report.
            QTimer::singleShot(0, qApp, [this] {
                std::printf("first frame: %.1f ms after process start\n", m_firstFrameMs);
                std::printf("peak memory: %.1f MiB\n", kiv::bench::peakResidentKiB() / 1024.0);
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
    double m_firstFrameMs = 0;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    kiv::prepareApplication();
    kiv::validateProductionConfiguration();
    kiv::state::ProviderContainer container;
    kiv::MyApp window(container);
    FirstFrameProbe probe;
    window.installEventFilter(&probe);
    window.resize(1440, 900);
    window.show();
    QTimer::singleShot(10000, &app, [] {
        std::printf("no frame within 10 s\n");
        QCoreApplication::exit(1);
    });
    return app.exec();
}
