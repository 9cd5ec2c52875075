/*
 * Builds the warehouse list page from the shared PlaceholderPage, adding no widgets of its own.
 */
#include "features/warehouse/presentation/WarehouseListScreen.h"

namespace kiv {

WarehouseListScreen::WarehouseListScreen(state::ProviderContainer& container, QWidget* parent)
    : PlaceholderPage(container, QStringLiteral("WarehouseListScreen"),
                      QStringLiteral("Warehouses"), parent) {}

} // namespace kiv
