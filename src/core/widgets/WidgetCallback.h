#pragma once

#include <QtGlobal>

#include <exception>
#include <utility>

namespace kiv {

// Calls a screen's callback from inside an event handler. Screens report their own failures;
// anything that still escapes is logged here instead of unwinding into the event loop.
template <typename Callback, typename... Args>
void invokeWidgetCallback(const Callback& callback, Args&&... args) noexcept {
    if (!callback)
        return;
    try {
        callback(std::forward<Args>(args)...);
    } catch (const std::exception& error) {
        qCritical("Unhandled error in a control's callback: %s", error.what());
    } catch (...) {
        qCritical("Unhandled error in a control's callback");
    }
}

} // namespace kiv
