/*
 * Sets up the stock overview page by passing its name and title to PlaceholderPage.
 */
#include "features/inventory/presentation/StockOverviewScreen.h"

namespace kiv {

StockOverviewScreen::StockOverviewScreen(state::ProviderContainer& container, QWidget* parent)
    : PlaceholderPage(container, QStringLiteral("StockOverviewScreen"),
                      QStringLiteral("Stock Overview"), parent) {}

} // namespace kiv
