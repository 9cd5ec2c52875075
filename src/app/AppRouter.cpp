/*
 * Builds the route table for one sign-in state by passing the pages, the signed-in flag and a
 * session on the same container to clientRouteTable.
 */
#include "app/AppRouter.h"

#include "app/AppPages.h"
#include "app/AuthShellSession.h"
#include "core/router/ClientRoutes.h"

namespace kiv {

RouteTable appRouteTable(state::ProviderContainer& container, const AuthState& auth) {
    ClientRouteSetup setup;
    setup.signedIn = auth.isAuthenticated;
    setup.pages = appPages(container);
    setup.session = std::make_shared<AuthShellSession>(container);
    return clientRouteTable(container, std::move(setup));
}

} // namespace kiv
