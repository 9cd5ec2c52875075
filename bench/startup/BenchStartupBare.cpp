// The yardstick for bench_startup: a bare Qt window with a sign-in form, on the same Qt
// modules, platform plugin, style and typeface as the client, timed to its first shown frame
// the same way, and the whole of a run that quits at its first frame, in a process of its own.
// Prints figures, asserts nothing.
#include "../common/ActionTiming.h"
#include "../common/BenchFigures.h"
#include "../common/FirstPaint.h"
#include "../common/WholeProcess.h"

#include <QApplication>
#include <QFont>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkRequest>
#include <QPushButton>
#include <QStyleFactory>
#include <QSvgRenderer>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace {

class BareFirstFrameProbe : public QObject {
public:
    BareFirstFrameProbe(QWidget* window, const char* program, bool toFirstFrameOnly)
        : m_window(window)
        , m_program(program)
        , m_toFirstFrameOnly(toFirstFrameOnly) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!m_seen && kiv::bench::paintsWidgetOf(watched, event, m_window)) {
            m_seen = true;
            const double paintStartMs = kiv::bench::millisSinceProcessStart();
            const kiv::bench::PaintMeter meter;
            // Shown once the whole frame is painted and flushed, before the next timer runs.
            QTimer::singleShot(0, qApp, [this, paintStartMs, meter] {
                const double firstFrameMs = kiv::bench::millisSinceProcessStart();
                const double firstFrameCpuMs = kiv::bench::processorMillisUsed();
                const kiv::bench::PaintFigure paint = meter.figure();
                if (m_toFirstFrameOnly) {
                    QCoreApplication::quit();
                    return;
                }
                const double peakMiB = kiv::bench::peakResidentKiB() / 1024.0;
                const kiv::bench::WholeProcessFigure whole =
                    kiv::bench::runToFirstFrameAndQuit(m_program);
                kiv::bench::printStartupFigures("bare window, ", firstFrameMs, paintStartMs, paint,
                                                whole, firstFrameCpuMs, peakMiB);
                kiv::bench::printReferenceWorkload();
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_window;
    const char* m_program;
    bool m_toFirstFrameOnly;
    bool m_seen = false;
};

} // namespace

int main(int argc, char** argv) {
    const bool toFirstFrameOnly = kiv::bench::runsToFirstFrameOnly(argc, argv);
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QFont font(QStringLiteral("Inter"));
    font.setPixelSize(14);
    QApplication::setFont(font);
    // One call into each, so the loader maps both modules as it does for the client.
    const QNetworkRequest request;
    const QSvgRenderer svg;

    QWidget window;
    window.setWindowTitle(QStringLiteral("Sign in"));
    auto* column = new QVBoxLayout(&window);
    column->addStretch();
    auto* title = new QLabel(QStringLiteral("Sign in"));
    column->addWidget(title, 0, Qt::AlignHCenter);
    auto* form = new QFormLayout;
    auto* email = new QLineEdit;
    auto* password = new QLineEdit;
    password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Email Address"), email);
    form->addRow(QStringLiteral("Password"), password);
    column->addLayout(form);
    column->addWidget(new QPushButton(QStringLiteral("Sign In")), 0, Qt::AlignHCenter);
    column->addStretch();

    BareFirstFrameProbe probe(&window, argv[0], toFirstFrameOnly);
    app.installEventFilter(&probe);
    window.resize(1440, 900);
    window.show();
    QTimer::singleShot(10000, &app, [] {
        std::printf("bare window: no frame within 10 s\n");
        QCoreApplication::exit(1);
    });
    return app.exec();
}
