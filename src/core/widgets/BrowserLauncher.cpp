#include "core/widgets/BrowserLauncher.h"

#include <QDesktopServices>

#include <exception>

namespace kiv {

bool openWithDesktopServices(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

bool isBrowsableUrl(const QUrl& url) {
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("https") || scheme == QLatin1String("http");
}

bool openInBrowser(state::ProviderContainer& container, const QUrl& url) {
    if (!isBrowsableUrl(url))
        return false;
    const BrowserLauncher& launch = container.read(browserLauncherProvider);
    try {
        return launch && launch(url);
    } catch (const std::exception&) {
        // A failing platform call is a failure to open, never an exception in the event loop.
        return false;
    }
}

} // namespace kiv
