/*
 * Sets up the categories page as a placeholder with a fixed name and title.
 */
#include "features/catalog/presentation/CategoriesScreen.h"

namespace kiv {

CategoriesScreen::CategoriesScreen(state::ProviderContainer& container, QWidget* parent)
    : PlaceholderPage(container, QStringLiteral("CategoriesScreen"), QStringLiteral("Categories"),
                      parent) {}

} // namespace kiv
