#pragma once

#include "core/state/Providers.h"
#include "features/warehouse/data/WarehouseNotifier.h"

#include <memory>

namespace kiv::testing {

// A warehouse notifier that holds the states it is given instead of loading (benchmarks and
// galleries).
class HeldWarehouse : public WarehouseNotifier {
public:
    using WarehouseNotifier::WarehouseNotifier;
    void onAttached() override {}
    void hold(WarehouseState state) { setState(std::move(state)); }
};

// The held notifier of container. Throws std::bad_cast when the warehouse state was read
// before it was held (the inventory notifier reads it), which left the loading one in place.
inline HeldWarehouse& heldWarehouse(state::ProviderContainer& container) {
    return dynamic_cast<HeldWarehouse&>(warehouseProvider.notifier(container));
}

// Puts it in container before the warehouse state is first read, and gives it.
inline HeldWarehouse& holdWarehouse(state::ProviderContainer& container) {
    container.overrideWith(warehouseProvider, [](state::Ref& ref) {
        return std::unique_ptr<WarehouseNotifier>(new HeldWarehouse(ref));
    });
    return heldWarehouse(container);
}

} // namespace kiv::testing
