// The yardstick for bench_startup: a bare Qt window with a sign-in form, on the same Qt
// modules, platform plugin, style and typeface as the client, timed to its first shown frame
// the same way. Prints figures, asserts nothing.
#include "../common/BenchFigures.h"
#include "../common/FirstPaint.h"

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
    explicit BareFirstFrameProbe(QWidget* window)
        : m_window(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!m_seen && kiv::bench::paintsWidgetOf(watched, event, m_window)) {
            m_seen = true;
            const double firstFrameMs = kiv::bench::millisSinceProcessStart();
            const double firstFrameCpuMs = kiv::bench::processorMillisUsed();
            QTimer::singleShot(0, qApp, [firstFrameMs, firstFrameCpuMs] {
                std::printf("bare window, first frame: %.1f ms after process start\n",
                            firstFrameMs);
                std::printf("bare window, processor time to the first frame: %.1f ms\n",
                            firstFrameCpuMs);
                std::printf("bare window, peak memory: %.1f MiB\n",
                            kiv::bench::peakResidentKiB() / 1024.0);
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_window;
    bool m_seen = false;
};

} // namespace

int main(int argc, char** argv) {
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

    BareFirstFrameProbe probe(&window);
    app.installEventFilter(&probe);
    window.resize(1440, 900);
    window.show();
    QTimer::singleShot(10000, &app, [] {
        std::printf("bare window: no frame within 10 s\n");
        QCoreApplication::exit(1);
    });
    return app.exec();
}
