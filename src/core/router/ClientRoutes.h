#pragma once

#include "core/router/RouteTable.h"
#include "core/shell/ShellSession.h"

#include <QHash>

#include <memory>

namespace kiv {

namespace state {
class ProviderContainer;
}

// What the application layer gives the client's route table.
struct ClientRouteSetup {
    bool signedIn = false;
    // The page of every page route, keyed by the route's path exactly as the table lists it.
    QHash<QString, PageBuilder> pages;
    std::shared_ptr<const ShellSession> session;
};

// The client's routes for one sign-in state: "/login" on its own, every other page inside
// the shell, and the sign-in gate as top-level redirect. A page route without a registered
// builder shows the error page.
RouteTable clientRouteTable(state::ProviderContainer& container, ClientRouteSetup setup);

} // namespace kiv
