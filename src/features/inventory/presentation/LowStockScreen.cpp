/*
 * Sets up the low stock page, titled "Low Stock Alerts", on top of PlaceholderPage.
 */
#include "features/inventory/presentation/LowStockScreen.h"

namespace kiv {

LowStockScreen::LowStockScreen(state::ProviderContainer& container, QWidget* parent)
    : PlaceholderPage(container, QStringLiteral("LowStockScreen"),
                      QStringLiteral("Low Stock Alerts"), parent) {}

} // namespace kiv
