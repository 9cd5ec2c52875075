/*
 * Gives the placeholder base the name and heading of the purchase request page; everything the
 * page shows comes from that base.
 */
#include "features/procurement/presentation/NewPurchaseRequestScreen.h"

namespace kiv {

NewPurchaseRequestScreen::NewPurchaseRequestScreen(state::ProviderContainer& container,
                                                   QWidget* parent)
    : PlaceholderPage(container, QStringLiteral("NewPurchaseRequestScreen"),
                      QStringLiteral("New Purchase Request"), parent) {}

} // namespace kiv
