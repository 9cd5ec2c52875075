#pragma once

#include "ReportTestSupport.h"

#include "core/theme/SnackBar.h"

namespace kiv::testing {

// The message of the toast on screen in window; empty when none shows.
inline QString shownToast(QWidget& window) {
    SnackBarHost* host = SnackBarHost::of(&window);
    return host && host->current() ? host->current()->message() : QString();
}

} // namespace kiv::testing
