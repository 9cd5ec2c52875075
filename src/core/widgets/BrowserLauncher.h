#pragma once

#include "core/state/Providers.h"

#include <QUrl>

#include <functional>

namespace kiv {

// The platform's way of opening a web address in the system browser: true when it reports
// success. Tests put a recording double in its place through browserLauncherProvider.
using BrowserLauncher = std::function<bool(const QUrl& url)>;

bool openWithDesktopServices(const QUrl& url);

inline const state::Provider<BrowserLauncher> browserLauncherProvider{
    "browserLauncher", [](state::Ref&) -> BrowserLauncher { return openWithDesktopServices; }};

// Whether openInBrowser hands url on: an absolute http or https address with a host.
bool isBrowsableUrl(const QUrl& url);

// Opens url in the system browser. Anything but an http or https address is refused without
// reaching the platform (false), so a stored value cannot start a program or open a file.
bool openInBrowser(state::ProviderContainer& container, const QUrl& url);

} // namespace kiv
