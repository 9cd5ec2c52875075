/*
 * Copies the inventory and core warehouse states into plain lists for the catalog pages and
 * subscribes a page to the states behind them; each list shows the moment of the call, so a caller
 * that keeps one has to ask again after onChange.
 */
#include "features/catalog/presentation/products/ProductStockSource.h"

#include "core/state/Providers.h"
#include "features/catalog/data/BrandNotifier.h"
#include "features/inventory/data/InventoryNotifier.h"
#include "features/procurement/data/ProcurementNotifier.h"
#include "features/warehouse/data/CoreWarehouseNotifier.h"

namespace kiv {

// One entry per stock record, not summed, so a product held in two warehouses can appear twice.
QList<ProductStockSummary::Level> productStockLevels(state::ProviderContainer& container) {
    const InventoryState& inventory = container.read(inventoryProvider);
    QList<ProductStockSummary::Level> levels;
    levels.reserve(inventory.stockLevels.size());
    for (const StockLevel& level : inventory.stockLevels)
        levels.append({level.productId, level.warehouseId, level.quantity});
    return levels;
}

QList<WarehouseChoice> productWarehouseChoices(state::ProviderContainer& container) {
    QList<WarehouseChoice> choices;
    for (const WarehouseLocation& warehouse : container.read(coreWarehouseProvider).warehouses)
        choices.append({warehouse.id, warehouse.name});
    return choices;
}

void watchProductStockSources(state::ProviderContainer& container, QObject* owner,
                              const std::function<void()>& onChange) {
    // The same onChange serves all four states, so the caller can't tell from it which one was
    // replaced.
    container.listen(inventoryProvider, owner, onChange);
    container.listen(coreWarehouseProvider, owner, onChange);
    // Read by the CSV import; watched so their lists are loaded by the time it runs.
    container.listen(brandProvider, owner, onChange);
    container.listen(procurementProvider, owner, onChange);
}

} // namespace kiv
