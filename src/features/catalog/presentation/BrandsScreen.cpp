/*
 * Sets up the brands page as a placeholder with a fixed name and title.
 */
#include "features/catalog/presentation/BrandsScreen.h"

namespace kiv {

BrandsScreen::BrandsScreen(state::ProviderContainer& container, QWidget* parent)
    : PlaceholderPage(container, QStringLiteral("BrandsScreen"), QStringLiteral("Brands"), parent) {
}

} // namespace kiv
