/*
 * Sets up a stock adjustments page that passes its name and title to PlaceholderPage.
 */
#include "features/inventory/presentation/StockAdjustmentScreen.h"

namespace kiv {

StockAdjustmentScreen::StockAdjustmentScreen(state::ProviderContainer& container, QWidget* parent)
    : PlaceholderPage(container, QStringLiteral("StockAdjustmentScreen"),
                      QStringLiteral("Stock Adjustments"), parent) {}

} // namespace kiv
