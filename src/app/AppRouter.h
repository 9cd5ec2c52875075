#pragma once

#include "core/router/Router.h"
#include "core/state/Providers.h"
#include "features/auth/data/AuthNotifier.h"

#include <memory>

namespace kiv {

// The client's route table for one sign-in state, with the application's pages and sign-out.
RouteTable appRouteTable(state::ProviderContainer& container, const AuthState& auth);

// A new router for every replacement of the sign-in state, so no page outlives it.
inline const state::Provider<std::shared_ptr<Router>> routerProvider{
    "router", [](state::Ref& ref) {
        const AuthState& auth = ref.watch(authProvider);
        return std::make_shared<Router>(appRouteTable(ref.container(), auth));
    }};

} // namespace kiv
