/*
 * Builds the goods receiving page by placing a purchase-order screen in the body of the shared
 * page.
 */
#include "features/warehouse/presentation/ReceiveGoodsScreen.h"

#include "features/procurement/presentation/PurchaseOrdersScreen.h"

#include <QVBoxLayout>

namespace kiv {

ReceiveGoodsScreen::ReceiveGoodsScreen(state::ProviderContainer& container, QWidget* parent)
    : PlaceholderPage(container, QStringLiteral("ReceiveGoodsScreen"),
                      QStringLiteral("Receive Goods (GRN)"), parent) {
    // The page is the widget's parent and so deletes it.
    bodyLayout()->addWidget(new PurchaseOrdersScreen(container, true, this));
}

} // namespace kiv
