#pragma once

#include <thread>

namespace kiv {

// Reads the system's font configuration on a thread of its own while the application object
// and the window are made: Qt's font database, opened when text is first measured, starts from
// it instead of reading it then. Made before the application object; waits for its thread when
// it goes.
class FontDatabaseLookAhead {
public:
    FontDatabaseLookAhead();
    ~FontDatabaseLookAhead();
    FontDatabaseLookAhead(const FontDatabaseLookAhead&) = delete;
    FontDatabaseLookAhead& operator=(const FontDatabaseLookAhead&) = delete;

private:
    std::thread m_thread;
};

// Waits until a look-ahead's reading has ended, if one is running. Asked for on two threads at
// once, the configuration would be read in full twice: the typeface check waits here before it
// asks Qt's font database. UI thread only.
void waitForFontDatabaseLookAhead();

} // namespace kiv
