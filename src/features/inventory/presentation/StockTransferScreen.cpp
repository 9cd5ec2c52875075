/*
 * Sets up the stock transfer page by passing its name and title to PlaceholderPage.
 */
#include "features/inventory/presentation/StockTransferScreen.h"

namespace kiv {

StockTransferScreen::StockTransferScreen(state::ProviderContainer& container, QWidget* parent)
    : PlaceholderPage(container, QStringLiteral("StockTransferScreen"),
                      QStringLiteral("Stock Transfer"), parent) {}

} // namespace kiv
