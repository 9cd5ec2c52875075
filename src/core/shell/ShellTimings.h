#pragma once

#include "core/state/Providers.h"

#include <QObject>

#include <chrono>
#include <functional>

namespace kiv {

// The shell's delays and animation lengths. Tests shorten them, or put a clock of their own in
// place of the timers.
struct ShellTimings {
    using Schedule = std::function<void(std::chrono::milliseconds delay, QObject* context,
                                        std::function<void()> callback)>;

    // How long the placeholder stands in for a page before the page is built; zero builds the
    // page at once.
    std::chrono::milliseconds placeholder{180};
    std::chrono::milliseconds crossFade{220};
    std::chrono::milliseconds sidebarResize{180};
    std::chrono::milliseconds groupExpand{220};
    // Runs callback once after delay unless context is gone by then; a timer when empty.
    Schedule schedule = {};

    void after(std::chrono::milliseconds delay, QObject* context,
               std::function<void()> callback) const;

    // No placeholder and no animations.
    static ShellTimings instant();
};

inline const state::Provider<ShellTimings> shellTimingsProvider{
    "shellTimings", [](state::Ref&) { return ShellTimings{}; }};

} // namespace kiv
