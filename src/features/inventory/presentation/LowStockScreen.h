/*
 * Declares the low stock page, a PlaceholderPage with only its own constructor.
 */
#pragma once

#include "core/widgets/PlaceholderPage.h"

namespace kiv {

class LowStockScreen : public PlaceholderPage {
    Q_OBJECT
public:
    explicit LowStockScreen(state::ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace kiv
