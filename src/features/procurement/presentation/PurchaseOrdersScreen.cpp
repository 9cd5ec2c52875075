/*
 * Hands a fixed name and heading to the placeholder base and stores the mode flag, which alters
 * neither of them.
 */
#include "features/procurement/presentation/PurchaseOrdersScreen.h"

namespace kiv {

PurchaseOrdersScreen::PurchaseOrdersScreen(state::ProviderContainer& container, bool receivingMode,
                                           QWidget* parent)
    : PlaceholderPage(container, QStringLiteral("PurchaseOrdersScreen"),
                      QStringLiteral("Purchase Orders"), parent)
    , m_receivingMode(receivingMode) {}

} // namespace kiv
