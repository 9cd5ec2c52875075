/*
 * Declares the stock overview page, a PlaceholderPage with only its own constructor.
 */
#pragma once

#include "core/widgets/PlaceholderPage.h"

namespace kiv {

class StockOverviewScreen : public PlaceholderPage {
    Q_OBJECT
public:
    explicit StockOverviewScreen(state::ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace kiv
