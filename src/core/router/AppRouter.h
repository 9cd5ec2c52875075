#pragma once

#include "core/router/Router.h"
#include "core/state/Providers.h"
#include "features/auth/data/AuthNotifier.h"

#include <memory>

namespace kiv {

// The client's routes for one sign-in state: "/login" on its own, every other page inside
// the shell, and the sign-in gate as top-level redirect.
RouteTable appRouteTable(state::ProviderContainer& container, const AuthState& auth);

// A new router for every replacement of the sign-in state, so no page outlives it.
inline const state::Provider<std::shared_ptr<Router>> routerProvider{
    "router", [](state::Ref& ref) {
        const AuthState& auth = ref.watch(authProvider);
        return std::make_shared<Router>(appRouteTable(ref.container(), auth));
    }};

} // namespace kiv
