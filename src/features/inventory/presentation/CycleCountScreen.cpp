/*
 * Sets up the cycle count page by passing its name and title to PlaceholderPage.
 */
#include "features/inventory/presentation/CycleCountScreen.h"

namespace kiv {

CycleCountScreen::CycleCountScreen(state::ProviderContainer& container, QWidget* parent)
    : PlaceholderPage(container, QStringLiteral("CycleCountScreen"), QStringLiteral("Cycle Count"),
                      parent) {}

} // namespace kiv
