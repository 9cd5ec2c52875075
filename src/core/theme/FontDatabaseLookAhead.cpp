#include "core/theme/FontDatabaseLookAhead.h"

#ifdef KIV_HAS_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include <system_error>

namespace kiv {

namespace {
// The running look-ahead's thread; only the UI thread starts, waits for and forgets it.
std::thread* running = nullptr;
} // namespace

FontDatabaseLookAhead::FontDatabaseLookAhead() {
#ifdef KIV_HAS_FONTCONFIG
    try {
        // fontconfig's own start, which Qt's font database waits for: its configuration files
        // and caches. Nothing of Qt's, which may not be used before the application object.
        m_thread = std::thread([] { FcInit(); });
        running = &m_thread;
    } catch (const std::system_error&) {
        // No thread to be had: the configuration is read when first asked for, as it would be.
    }
#endif
}

FontDatabaseLookAhead::~FontDatabaseLookAhead() {
    if (m_thread.joinable())
        m_thread.join();
    if (running == &m_thread)
        running = nullptr;
}

void waitForFontDatabaseLookAhead() {
    if (running && running->joinable())
        running->join();
}

} // namespace kiv
