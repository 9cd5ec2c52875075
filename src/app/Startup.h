#pragma once

#include "core/config/AppConfig.h"

#include <cstdio>

class QApplication;
class QRect;

namespace kiv {

// Application-wide settings made once before any window: names (which place the
// application-support directory) and the single locale. The theme loads the Inter typeface.
void prepareApplication();

// Where the window first opens on a screen with that free area: 1440 by 900, or as much of it
// as the area holds, centred in it.
QRect initialWindowGeometry(const QRect& available);

// Checks the build settings, then shows the window and runs until it closes. An unusable
// setting ends start-up before any window exists, with its message on `errors` and exit code 1.
int runApplication(QApplication& app, const BuildSettings& settings, std::FILE* errors = stderr);

} // namespace kiv
