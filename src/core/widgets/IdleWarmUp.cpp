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

// Runs idle once widget is shown, its window has drawn its first frame and the event loop has
// caught up with whatever that frame queued (its data, its own layouts).
void whenIdleAfterFirstFrame(QWidget* widget, std::function<void()> idle) {
    QPointer<QWidget> guard(widget);
    auto afterFrame = [guard, idle = std::move(idle)]() mutable {
        if (!guard)
            return;
        afterFirstFrame(guard, [guard, idle = std::move(idle)]() mutable {
            if (guard)
                QTimer::singleShot(0, guard, std::move(idle));
        });
    };
    if (widget->isVisible())
        afterFrame();
    else
        new ShowWaiter(widget, std::move(afterFrame));
}

void runSteps(QPointer<QWidget> guard, QList<std::function<void()>> steps, qsizetype next) {
    if (!guard || next >= steps.size())
        return;
    try {
        steps[next]();
    } catch (...) {
    }
    QTimer::singleShot(0, guard, [guard, steps = std::move(steps), next]() mutable {
        runSteps(guard, std::move(steps), next + 1);
    });
}

} // namespace

void warmUpWhenIdle(QWidget* widget, std::function<void()> warm) {
    if (!widget || !warm)
        return;
    whenIdleAfterFirstFrame(widget, [warm = std::move(warm)] {
        try {
            warm();
        } catch (...) {
        }
    });
}

void warmUpWhenIdle(QWidget* widget, QList<std::function<void()>> steps) {
    if (!widget || steps.isEmpty())
        return;
    QPointer<QWidget> guard(widget);
    whenIdleAfterFirstFrame(widget, [guard, steps = std::move(steps)]() mutable {
        runSteps(guard, std::move(steps), 0);
    });
}

} // namespace kiv
