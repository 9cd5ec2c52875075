#include "core/widgets/IdleWarmUp.h"

#include "core/widgets/FirstFrame.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace kiv {

namespace {

// Waits for a widget to be shown: a page is made before it is put in its window, and a tab's
// content is shown only when its tab is chosen.
class ShowWaiter : public QObject {
public:
    ShowWaiter(QWidget* widget, std::function<void()> then)
        : QObject(widget)
        , m_then(std::move(then)) {
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && m_then) {
            watched->removeEventFilter(this);
            const std::function<void()> then = std::move(m_then);
            m_then = nullptr;
            deleteLater();
            then();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_then;
};

} // namespace

void warmUpWhenIdle(QWidget* widget, std::function<void()> warm) {
    if (!widget || !warm)
        return;
    QPointer<QWidget> guard(widget);
    auto afterFrame = [guard, warm = std::move(warm)]() mutable {
        if (!guard)
            return;
        afterFirstFrame(guard, [guard, warm = std::move(warm)]() mutable {
            if (!guard)
                return;
            // After whatever the first frame queued (its data, its own layouts).
            QTimer::singleShot(0, guard, [warm = std::move(warm)] {
                try {
                    warm();
                } catch (...) {
                }
            });
        });
    };
    if (widget->isVisible())
        afterFrame();
    else
        new ShowWaiter(widget, std::move(afterFrame));
}

} // namespace kiv
