/*
 * Declares the stock transfer page, a PlaceholderPage with only its own constructor.
 */
#pragma once

#include "core/widgets/PlaceholderPage.h"

namespace kiv {

class StockTransferScreen : public PlaceholderPage {
    Q_OBJECT
public:
    explicit StockTransferScreen(state::ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace kiv
