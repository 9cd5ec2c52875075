/*
 * Passes the procurement page's name and heading to the placeholder base and does nothing further.
 */
#include "features/procurement/presentation/ProcurementScreen.h"

namespace kiv {

ProcurementScreen::ProcurementScreen(state::ProviderContainer& container, QWidget* parent)
    : PlaceholderPage(container, QStringLiteral("ProcurementScreen"), QStringLiteral("Procurement"),
                      parent) {}

} // namespace kiv
