#pragma once

#include "core/state/Providers.h"

#include <QCoroTask>

#include <functional>

namespace kiv {

// How the stock is reloaded after a dispatch has been shipped or cancelled. The stock lives in
// a layer above the warehouse, so its notifier sets this holder to its own reload once it
// exists; while empty, shipping and cancelling reload nothing else.
using StockReload = std::function<QCoro::Task<>()>;

inline const state::StateProvider<StockReload> stockReloadProvider{
    "stockReload", [](state::Ref&) { return StockReload{}; }, state::Lifetime::session};

} // namespace kiv
