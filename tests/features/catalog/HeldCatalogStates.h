#pragma once

#include "core/state/Providers.h"
#include "features/catalog/data/CatalogNotifier.h"
#include "features/inventory/data/InventoryNotifier.h"

#include <memory>
#include <utility>

namespace kiv::testing {

// Notifiers that hold the states they are given instead of loading (tests and benchmarks).
class HeldCatalog : public CatalogNotifier {
public:
    using CatalogNotifier::CatalogNotifier;
    void onAttached() override {}
    void hold(CatalogState state) { setState(std::move(state)); }
    // Changes the held state in place, as the notifier's own row changes do.
    template <class Change> void change(Change&& change) {
        changeState(std::forward<Change>(change));
    }
};

class HeldInventory : public InventoryNotifier {
public:
    using InventoryNotifier::InventoryNotifier;
    void onAttached() override {}
    void hold(InventoryState state) { setState(std::move(state)); }
};

// Puts both in container, before the catalog and stock states are first read.
inline void holdCatalogStates(state::ProviderContainer& container) {
    container.overrideWith(catalogProvider, [](state::Ref& ref) {
        return std::unique_ptr<CatalogNotifier>(new HeldCatalog(ref));
    });
    container.overrideWith(inventoryProvider, [](state::Ref& ref) {
        return std::unique_ptr<InventoryNotifier>(new HeldInventory(ref));
    });
}

// Both throw std::bad_cast for a state read before it was held.
inline void holdCatalog(state::ProviderContainer& container, CatalogState state) {
    dynamic_cast<HeldCatalog&>(catalogProvider.notifier(container)).hold(std::move(state));
}

inline void holdInventory(state::ProviderContainer& container, InventoryState state) {
    dynamic_cast<HeldInventory&>(inventoryProvider.notifier(container)).hold(std::move(state));
}

} // namespace kiv::testing
