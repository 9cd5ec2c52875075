#pragma once

#include "core/state/Providers.h"

#include <QString>

#include <functional>

namespace kiv {

// How a page asks for another location without knowing the router: the application installs
// the current router's navigation here whenever the router is replaced.
using PageNavigator = std::function<void(const QString& location)>;

inline const state::StateProvider<PageNavigator> pageNavigatorProvider{
    "pageNavigator", [](state::Ref&) { return PageNavigator{}; }};

// Goes to location through the installed navigator; nothing when none is installed.
inline void goToLocation(state::ProviderContainer& container, const QString& location) {
    const PageNavigator navigator = container.read(pageNavigatorProvider);
    if (navigator)
        navigator(location);
}

} // namespace kiv
