/*
 * Sets up a placeholder page headed "Supplier Bills & Payments"; the base receives the container
 * and parent unchanged.
 */
#include "features/procurement/presentation/SupplierPaymentsScreen.h"

namespace kiv {

SupplierPaymentsScreen::SupplierPaymentsScreen(state::ProviderContainer& container, QWidget* parent)
    : PlaceholderPage(container, QStringLiteral("SupplierPaymentsScreen"),
                      QStringLiteral("Supplier Bills & Payments"), parent) {}

} // namespace kiv
