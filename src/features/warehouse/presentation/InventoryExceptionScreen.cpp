/*
 * Builds the page titled "Returns & Replenishment" from the shared PlaceholderPage, adding no
 * widgets or state of its own.
 */
#include "features/warehouse/presentation/InventoryExceptionScreen.h"

namespace kiv {

InventoryExceptionScreen::InventoryExceptionScreen(state::ProviderContainer& container,
                                                   QWidget* parent)
    : PlaceholderPage(container, QStringLiteral("InventoryExceptionScreen"),
                      QStringLiteral("Returns & Replenishment"), parent) {}

} // namespace kiv
