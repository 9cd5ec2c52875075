/*
 * Declares the layout page, a PlaceholderPage that adds only its constructor.
 */
#pragma once

#include "core/widgets/PlaceholderPage.h"

namespace kiv {

class WarehouseLayoutScreen : public PlaceholderPage {
    Q_OBJECT
public:
    explicit WarehouseLayoutScreen(state::ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace kiv
