/*
 * Sets up the inventory page by passing its name and title to PlaceholderPage.
 */
#include "features/inventory/presentation/InventoryScreen.h"

namespace kiv {

InventoryScreen::InventoryScreen(state::ProviderContainer& container, QWidget* parent)
    : PlaceholderPage(container, QStringLiteral("InventoryScreen"), QStringLiteral("Inventory"),
                      parent) {}

} // namespace kiv
