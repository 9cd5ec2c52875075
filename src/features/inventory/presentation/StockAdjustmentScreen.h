/*
 * Declares a stock adjustments page, a PlaceholderPage with only its own constructor.
 */
#pragma once

#include "core/widgets/PlaceholderPage.h"

namespace kiv {

class StockAdjustmentScreen : public PlaceholderPage {
    Q_OBJECT
public:
    explicit StockAdjustmentScreen(state::ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace kiv
