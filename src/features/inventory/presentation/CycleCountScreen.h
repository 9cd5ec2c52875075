/*
 * Declares the cycle count page, a PlaceholderPage with only its own constructor.
 */
#pragma once

#include "core/widgets/PlaceholderPage.h"

namespace kiv {

class CycleCountScreen : public PlaceholderPage {
    Q_OBJECT
public:
    explicit CycleCountScreen(state::ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace kiv
