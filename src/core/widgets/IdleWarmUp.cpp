#include "core/widgets/IdleWarmUp.h"

#include "core/widgets/FirstFrame.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace kiv {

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

} // namespace kiv
