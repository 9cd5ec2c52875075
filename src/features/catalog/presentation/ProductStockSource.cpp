/*
 * Answers with an empty list of stock levels and of warehouse choices and watches nothing, so the
 * callback is never called.
 */
#include "features/catalog/presentation/ProductStockSource.h"

#include "core/state/Providers.h"

namespace kiv {

QList<ProductStockSummary::Level> productStockLevels(state::ProviderContainer&) {
    return {};
}

QList<WarehouseChoice> productWarehouseChoices(state::ProviderContainer&) {
    return {};
}

void watchProductStockSources(state::ProviderContainer&, QObject*, const std::function<void()>&) {}

} // namespace kiv
