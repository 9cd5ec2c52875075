/*
 * Declares a settings page that adds only a constructor to PlaceholderPage.
 */
#pragma once

#include "core/widgets/PlaceholderPage.h"

namespace kiv {

class SettingsScreen : public PlaceholderPage {
    Q_OBJECT
public:
    explicit SettingsScreen(state::ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace kiv
