/*
 * Declares the purchase request placeholder, which adds only a constructor to its base.
 */
#pragma once

#include "core/widgets/PlaceholderPage.h"

namespace kiv {

class NewPurchaseRequestScreen : public PlaceholderPage {
    Q_OBJECT
public:
    explicit NewPurchaseRequestScreen(state::ProviderContainer& container,
                                      QWidget* parent = nullptr);
};

} // namespace kiv
