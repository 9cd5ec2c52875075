#include "core/widgets/IdleWarmUp.h"

#include "core/widgets/FirstFrame.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace kiv {

namespace {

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
    QPointer<QWidget> guard(widget);
    afterFirstFrame(widget, [guard, warm = std::move(warm)]() mutable {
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
}

void warmUpWhenIdle(QWidget* widget, QList<std::function<void()>> steps) {
    if (!widget || steps.isEmpty())
        return;
    QPointer<QWidget> guard(widget);
    afterFirstFrame(widget, [guard, steps = std::move(steps)]() mutable {
        if (!guard)
            return;
        QTimer::singleShot(0, guard, [guard, steps = std::move(steps)]() mutable {
            runSteps(guard, std::move(steps), 0);
        });
    });
}

} // namespace kiv
