#pragma once

#include "core/router/RouteTable.h"

#include <QHash>

namespace kiv {

namespace state {
class ProviderContainer;
}

// The page of every page route of the client, keyed by the route's path. A new page adds its
// builder here and its path to clientRouteTable (core/router/ClientRoutes.cpp).
QHash<QString, PageBuilder> appPages(state::ProviderContainer& container);

} // namespace kiv
