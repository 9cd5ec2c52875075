#pragma once

#include "features/catalog/presentation/products/ProductCatalogFilters.h"
#include "features/catalog/presentation/products/ProductListQuery.h"

#include <QList>
#include <QObject>

#include <functional>

namespace kiv {

namespace state {
class ProviderContainer;
}

// The other states the catalog pages read beside the catalog: stock levels for every stock
// figure and the core warehouse list for the warehouse filter.
QList<ProductStockSummary::Level> productStockLevels(state::ProviderContainer& container);
QList<WarehouseChoice> productWarehouseChoices(state::ProviderContainer& container);

// Subscribes owner to every one of those states (creating their notifiers, which starts their
// loads); onChange runs after each replacement.
void watchProductStockSources(state::ProviderContainer& container, QObject* owner,
                              const std::function<void()>& onChange);

} // namespace kiv
