/*
 * Runs delayed callbacks through the replaceable scheduler or, when none is set, through a Qt
 * timer tied to the context object.
 */
#include "core/shell/ShellTimings.h"

#include <QTimer>

namespace kiv {

void ShellTimings::after(std::chrono::milliseconds delay, QObject* context,
                         std::function<void()> callback) const {
    if (schedule)
        schedule(delay, context, std::move(callback));
    else
        QTimer::singleShot(delay, context, std::move(callback));
}

ShellTimings ShellTimings::instant() {
    using std::chrono::milliseconds;
    // The scheduler stays empty, so after() still goes through a timer here.
    return ShellTimings{.placeholder = milliseconds(0),
                        .crossFade = milliseconds(0),
                        .sidebarResize = milliseconds(0),
                        .groupExpand = milliseconds(0)};
}

} // namespace kiv
