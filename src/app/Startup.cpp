#include "app/Startup.h"

#include "app/MyApp.h"
#include "core/state/ProviderContainer.h"

#include <QApplication>
#include <QLocale>

namespace kiv {

void prepareApplication() {
    QApplication::setOrganizationName(QStringLiteral("Orvane"));
    QApplication::setApplicationName(QStringLiteral("KIV"));
    QApplication::setApplicationDisplayName(QStringLiteral("Orvane KIV"));
    QApplication::setApplicationVersion(appconstants::clientVersion);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

int runApplication(QApplication& app, const BuildSettings& settings, std::FILE* errors) {
    try {
        validateConfiguration(settings);
    } catch (const StateError& e) {
        std::fprintf(errors, "%s\n", e.what());
        std::fflush(errors);
        return 1;
    }

    state::ProviderContainer container;
    MyApp window(container);
    window.resize(1440, 900);
    window.show();
    return app.exec();
}

} // namespace kiv
