/*
 * Builds the locations and bins page from the shared PlaceholderPage, adding no widgets of its
 * own.
 */
#include "features/warehouse/presentation/LocationsScreen.h"

namespace kiv {

LocationsScreen::LocationsScreen(state::ProviderContainer& container, QWidget* parent)
    : PlaceholderPage(container, QStringLiteral("LocationsScreen"),
                      QStringLiteral("Locations & Bins"), parent) {}

} // namespace kiv
