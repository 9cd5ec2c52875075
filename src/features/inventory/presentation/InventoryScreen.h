/*
 * Declares the inventory page, a PlaceholderPage with only its own constructor.
 */
#pragma once

#include "core/widgets/PlaceholderPage.h"

namespace kiv {

class InventoryScreen : public PlaceholderPage {
    Q_OBJECT
public:
    explicit InventoryScreen(state::ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace kiv
