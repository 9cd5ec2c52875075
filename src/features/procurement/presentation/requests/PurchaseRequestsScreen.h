#pragma once

#include "core/widgets/PlaceholderPage.h"

namespace kiv {

class PurchaseRequestsScreen : public PlaceholderPage {
    Q_OBJECT
public:
    explicit PurchaseRequestsScreen(state::ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace kiv
