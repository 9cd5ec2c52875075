/*
 * Forwards the suppliers page's name and heading to the placeholder base, without further setup.
 */
#include "features/procurement/presentation/SuppliersScreen.h"

namespace kiv {

SuppliersScreen::SuppliersScreen(state::ProviderContainer& container, QWidget* parent)
    : PlaceholderPage(container, QStringLiteral("SuppliersScreen"), QStringLiteral("Suppliers"),
                      parent) {}

} // namespace kiv
