/*
 * Declares a placeholder page for inventory health that adds only its own constructor to the base.
 */
#pragma once

#include "core/widgets/PlaceholderPage.h"

namespace kiv {

class InventoryHealthReportScreen : public PlaceholderPage {
    Q_OBJECT
public:
    explicit InventoryHealthReportScreen(state::ProviderContainer& container,
                                         QWidget* parent = nullptr);
};

} // namespace kiv
