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

// Puts it in container before the warehouse state is first read, and gives it.
inline HeldWarehouse& holdWarehouse(state::ProviderContainer& container) {
    container.overrideWith(warehouseProvider, [](state::Ref& ref) {
        return std::unique_ptr<WarehouseNotifier>(new HeldWarehouse(ref));
    });
    return static_cast<HeldWarehouse&>(warehouseProvider.notifier(container));
}

} // namespace kiv::testing
