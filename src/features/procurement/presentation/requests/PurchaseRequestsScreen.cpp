#include "features/procurement/presentation/requests/PurchaseRequestsScreen.h"

namespace kiv {

PurchaseRequestsScreen::PurchaseRequestsScreen(state::ProviderContainer& container, QWidget* parent)
    : PlaceholderPage(container, QStringLiteral("PurchaseRequestsScreen"),
                      QStringLiteral("Purchase Requests"), parent) {}

} // namespace kiv
