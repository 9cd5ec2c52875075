/*
 * Passes the container and two fixed strings to PlaceholderPage and adds nothing of its own.
 */
#include "features/catalog/presentation/ProductsScreen.h"

namespace kiv {

ProductsScreen::ProductsScreen(state::ProviderContainer& container, QWidget* parent)
    : PlaceholderPage(container, QStringLiteral("ProductsScreen"), QStringLiteral("Products"),
                      parent) {}

} // namespace kiv
