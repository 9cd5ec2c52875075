#pragma once

#include "core/widgets/PlaceholderPage.h"

namespace kiv {

// The purchase-order list; in receiving mode it is the goods-receiving page's order list.
class PurchaseOrdersScreen : public PlaceholderPage {
    Q_OBJECT
public:
    PurchaseOrdersScreen(state::ProviderContainer& container, bool receivingMode,
                         QWidget* parent = nullptr);

    bool receivingMode() const { return m_receivingMode; }

private:
    bool m_receivingMode;
};

} // namespace kiv
