#include "app/Startup.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    kiv::prepareApplication();
    return kiv::runApplication(app, kiv::BuildSettings::compiledIn());
}
