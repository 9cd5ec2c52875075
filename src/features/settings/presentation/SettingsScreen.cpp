/*
 * Sets up the settings page as a placeholder, passing name and title to its base.
 */
#include "features/settings/presentation/SettingsScreen.h"

namespace kiv {

SettingsScreen::SettingsScreen(state::ProviderContainer& container, QWidget* parent)
    : PlaceholderPage(container, QStringLiteral("SettingsScreen"),
                      QStringLiteral("General Settings"), parent) {}

} // namespace kiv
