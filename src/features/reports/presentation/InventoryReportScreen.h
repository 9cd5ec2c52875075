/*
 * Declares a placeholder page for inventory valuation, adding only a constructor.
 */
#pragma once

#include "core/widgets/PlaceholderPage.h"

namespace kiv {

class InventoryReportScreen : public PlaceholderPage {
    Q_OBJECT
public:
    explicit InventoryReportScreen(state::ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace kiv
