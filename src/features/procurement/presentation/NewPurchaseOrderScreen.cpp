/*
 * Fixes the page name and heading given to the placeholder base, and adds no content of its own.
 */
#include "features/procurement/presentation/NewPurchaseOrderScreen.h"

namespace kiv {

NewPurchaseOrderScreen::NewPurchaseOrderScreen(state::ProviderContainer& container, QWidget* parent)
    : PlaceholderPage(container, QStringLiteral("NewPurchaseOrderScreen"),
                      QStringLiteral("New Purchase Order"), parent) {}

} // namespace kiv
