/*
 * Declares a placeholder page that is built from the shared provider container.
 */
#pragma once

#include "core/widgets/PlaceholderPage.h"

namespace kiv {

class NewPurchaseOrderScreen : public PlaceholderPage {
    Q_OBJECT
public:
    explicit NewPurchaseOrderScreen(state::ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace kiv
