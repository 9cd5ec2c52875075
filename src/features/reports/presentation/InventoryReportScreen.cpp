/*
 * Passes a fixed name and the heading "Inventory Valuation" to the placeholder page, with no
 * content added.
 */
#include "features/reports/presentation/InventoryReportScreen.h"

namespace kiv {

InventoryReportScreen::InventoryReportScreen(state::ProviderContainer& container, QWidget* parent)
    : PlaceholderPage(container, QStringLiteral("InventoryReportScreen"),
                      QStringLiteral("Inventory Valuation"), parent) {}

} // namespace kiv
