/*
 * Passes a fixed name and the heading "Inventory Health" to the placeholder page and adds no
 * content of its own.
 */
#include "features/reports/presentation/InventoryHealthReportScreen.h"

namespace kiv {

InventoryHealthReportScreen::InventoryHealthReportScreen(state::ProviderContainer& container,
                                                         QWidget* parent)
    : PlaceholderPage(container, QStringLiteral("InventoryHealthReportScreen"),
                      QStringLiteral("Inventory Health"), parent) {}

} // namespace kiv
