/*
 * Declares the suppliers placeholder, whose behaviour is inherited from its base.
 */
#pragma once

#include "core/widgets/PlaceholderPage.h"

namespace kiv {

class SuppliersScreen : public PlaceholderPage {
    Q_OBJECT
public:
    explicit SuppliersScreen(state::ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace kiv
