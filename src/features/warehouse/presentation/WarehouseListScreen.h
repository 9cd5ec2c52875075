/*
 * Declares a warehouse list page built on PlaceholderPage, adding only a constructor.
 */
#pragma once

#include "core/widgets/PlaceholderPage.h"

namespace kiv {

class WarehouseListScreen : public PlaceholderPage {
    Q_OBJECT
public:
    explicit WarehouseListScreen(state::ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace kiv
