/*
 * Declares the page for returns and replenishment, a PlaceholderPage that adds only its
 * constructor.
 */
#pragma once

#include "core/widgets/PlaceholderPage.h"

namespace kiv {

class InventoryExceptionScreen : public PlaceholderPage {
    Q_OBJECT
public:
    explicit InventoryExceptionScreen(state::ProviderContainer& container,
                                      QWidget* parent = nullptr);
};

} // namespace kiv
