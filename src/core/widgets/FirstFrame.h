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

// Keeps Qt's global thread pool at one thread until window has shown its first frame (as
// afterFirstFrame tells it), then gives the pool back the limit it had. The raster engine spreads
// every fill of more than about a hundred rows over that pool, starting a thread a processor for
// the first of them: on a first frame those starts and hand-overs cost more processor time than
// the fills they share. The pool's limit comes back as well when window goes without being
// shown. Call before window is shown, on the UI thread.
void oneRasterThreadUntilFirstFrame(QWidget* window);

} // namespace kiv
