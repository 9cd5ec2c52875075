#pragma once

#include "core/api/ApiClient.h"
#include "core/api/StoreScope.h"

#include <QList>

#include <QCoroTask>

#include <memory>

namespace kiv {

// The active stores of the workspace for which the service grants "inventory.read", in the
// service's order. Checks all stores at once; when any check fails, throws the failure that
// happened first (a TransportFailure, or a ReadError for a store list that is no list).
QCoro::Task<QList<StoreScope>> discoverStoreScopes(std::shared_ptr<ApiClient> client);

} // namespace kiv
