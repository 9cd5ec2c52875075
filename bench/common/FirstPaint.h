#pragma once

#include <QEvent>
#include <QWidget>

namespace kiv::bench {

// Whether event paints a widget of window. The first frame is the first such paint: the window
// itself is covered by its children and may never paint.
inline bool paintsWidgetOf(const QObject* watched, const QEvent* event, const QWidget* window) {
    return event->type() == QEvent::Paint && watched->isWidgetType() &&
           static_cast<const QWidget*>(watched)->window() == window;
}

} // namespace kiv::bench
