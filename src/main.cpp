/*
 * Runs the start-up steps in a fixed order; fonts is built before app and so outlives it.
 */
#include "app/Startup.h"
#include "core/theme/FontDatabaseLookAhead.h"
#include "core/utils/SteadyHeap.h"

#include <QApplication>

int main(int argc, char** argv) {
    kiv::freeSmallBlocksAsTheyGo();
    const kiv::FontDatabaseLookAhead fonts;
    QApplication app(argc, argv);
    kiv::prepareApplication();
    return kiv::runApplication(app, kiv::BuildSettings::compiledIn());
}
