#pragma once

#include "core/widgets/PlaceholderPage.h"

namespace kiv {

class LoginScreen : public PlaceholderPage {
    Q_OBJECT
public:
    explicit LoginScreen(state::ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace kiv
