/*
 * Sets up the product catalog page as a placeholder with a fixed name and title.
 */
#include "features/catalog/presentation/CatalogScreen.h"

namespace kiv {

CatalogScreen::CatalogScreen(state::ProviderContainer& container, QWidget* parent)
    : PlaceholderPage(container, QStringLiteral("CatalogScreen"), QStringLiteral("Product Catalog"),
                      parent) {}

} // namespace kiv
