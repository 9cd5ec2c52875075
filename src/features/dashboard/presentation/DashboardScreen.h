#pragma once

#include "core/widgets/PlaceholderPage.h"

namespace kiv {

class DashboardScreen : public PlaceholderPage {
    Q_OBJECT
public:
    explicit DashboardScreen(state::ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace kiv
