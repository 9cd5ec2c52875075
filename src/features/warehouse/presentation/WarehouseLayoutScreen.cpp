/*
 * Builds the warehouse layout page from the shared PlaceholderPage, adding no widgets of its own.
 */
#include "features/warehouse/presentation/WarehouseLayoutScreen.h"

namespace kiv {

WarehouseLayoutScreen::WarehouseLayoutScreen(state::ProviderContainer& container, QWidget* parent)
    : PlaceholderPage(container, QStringLiteral("WarehouseLayoutScreen"),
                      QStringLiteral("Warehouse Layout"), parent) {}

} // namespace kiv
