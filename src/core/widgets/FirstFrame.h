#pragma once

#include <QObject>

#include <chrono>
#include <functional>

class QWidget;

namespace kiv {

// Calls run once the window holding widget has put its first frame on screen: after the
// window's first expose has been painted, or at once (queued) when it is on screen already.
// A window that is never exposed (started minimised, kept off screen) still gets the call
// after fallback. Nothing is called once widget is gone.
void afterFirstFrame(QWidget* widget, std::function<void()> run,
                     std::chrono::milliseconds fallback = std::chrono::seconds(2));

} // namespace kiv
