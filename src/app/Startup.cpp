/*
 * Settles application names and locale, picks the window's first geometry, and runs the client
 * from settings check to the end of the event loop. runApplication does not call
 * prepareApplication, so that comes from the caller.
 */
#include "app/Startup.h"

#include "app/MyApp.h"
#include "core/state/ProviderContainer.h"

#include <QApplication>
#include <QLocale>
#include <QRect>
#include <QScreen>
#include <QStyle>

namespace kiv {

void prepareApplication() {
    QApplication::setOrganizationName(QStringLiteral("Orvane"));
    QApplication::setApplicationName(QStringLiteral("KIV"));
    QApplication::setApplicationDisplayName(QStringLiteral("Orvane KIV"));
    QApplication::setApplicationVersion(appconstants::clientVersion);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

QRect initialWindowGeometry(const QRect& available) {
    const QSize preferred(1440, 900);
    // Without a primary screen the caller passes a null QRect, which is invalid.
    if (!available.isValid())
        return QRect(QPoint(0, 0), preferred);
    // A 1280 by 1000 area bounds the size to 1280 by 900.
    return QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter,
                               preferred.boundedTo(available.size()), available);
}

int runApplication(QApplication& app, const BuildSettings& settings, std::FILE* errors) {
    try {
        validateConfiguration(settings);
    } catch (const StateError& e) {
        std::fprintf(errors, "%s\n", e.what());
        std::fflush(errors);
        return 1;
    }

    // Declared before the window and so destroyed after it, because MyApp keeps a reference.
    state::ProviderContainer container;
    MyApp window(container);
    const QScreen* screen = QGuiApplication::primaryScreen();
    window.setGeometry(initialWindowGeometry(screen ? screen->availableGeometry() : QRect()));
    window.show();
    return app.exec();
}

} // namespace kiv
