#pragma once

#include "core/widgets/PlaceholderPage.h"

namespace kiv {

// Goods receiving: the purchase-order list in receiving mode.
class ReceiveGoodsScreen : public PlaceholderPage {
    Q_OBJECT
public:
    explicit ReceiveGoodsScreen(state::ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace kiv
