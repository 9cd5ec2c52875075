/*
 * Sets up a placeholder page by passing its object name and title to PlaceholderPage.
 */
#include "features/settings/presentation/ContinuityScreen.h"

namespace kiv {

ContinuityScreen::ContinuityScreen(state::ProviderContainer& container, QWidget* parent)
    : PlaceholderPage(container, QStringLiteral("ContinuityScreen"),
                      QStringLiteral("Offline Activity"), parent) {}

} // namespace kiv
