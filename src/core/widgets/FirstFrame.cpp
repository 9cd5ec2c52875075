#include "core/widgets/FirstFrame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace kiv {

namespace {

// Waits on the window for its first expose; the widget owns it, so it dies with the widget.
class FirstFrameWaiter : public QObject {
public:
    FirstFrameWaiter(QWidget* owner, QWindow* window, std::function<void()> run,
                     std::chrono::milliseconds fallback)
        : QObject(owner)
        , m_window(window)
        , m_run(std::move(run)) {
        window->installEventFilter(this);
        QTimer::singleShot(fallback, this, [this] { finish(); });
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // The expose is painted and flushed while it is handled; what is queued now runs after.
        if (watched == m_window && event->type() == QEvent::Expose && m_window->isExposed())
            QMetaObject::invokeMethod(
                this, [this] { finish(); }, Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }

private:
    void finish() {
        if (!m_run)
            return;
        if (m_window)
            m_window->removeEventFilter(this);
        const std::function<void()> run = std::move(m_run);
        m_run = nullptr;
        deleteLater();
        run();
    }

    QPointer<QWindow> m_window;
    std::function<void()> m_run;
};

// Holds the global pool at one thread for its window; a child of the window, so it goes with it.
// Windows that overlap share one hold: the pool's own limit comes back when the last lets go.
class RasterThreadLimit : public QObject {
public:
    explicit RasterThreadLimit(QWidget* window)
        : QObject(window)
        , m_window(window) {
        QThreadPool* pool = QThreadPool::globalInstance();
        if (holders++ == 0)
            ownLimit = pool->maxThreadCount();
        pool->setMaxThreadCount(1);
        window->installEventFilter(this);
    }

    ~RasterThreadLimit() override { release(); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_window && event->type() == QEvent::Show) {
            m_window->removeEventFilter(this);
            afterFirstFrame(m_window, [this] {
                release();
                deleteLater();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void release() {
        if (!m_held)
            return;
        m_held = false;
        if (--holders == 0)
            QThreadPool::globalInstance()->setMaxThreadCount(ownLimit);
    }

    // UI thread only, as the windows are.
    static inline int holders = 0;
    static inline int ownLimit = 0;

    QWidget* m_window;
    bool m_held = true;
};

} // namespace

void afterFirstFrame(QWidget* widget, std::function<void()> run,
                     std::chrono::milliseconds fallback) {
    if (!widget || !run)
        return;
    QWindow* window = widget->window()->windowHandle();
    if (!window || window->isExposed()) {
        QTimer::singleShot(0, widget, std::move(run));
        return;
    }
    new FirstFrameWaiter(widget, window, std::move(run), fallback);
}

void oneRasterThreadUntilFirstFrame(QWidget* window) {
    if (window)
        new RasterThreadLimit(window);
}

} // namespace kiv
