/*
 * Declares the locations page, a PlaceholderPage that adds only its constructor.
 */
#pragma once

#include "core/widgets/PlaceholderPage.h"

namespace kiv {

class LocationsScreen : public PlaceholderPage {
    Q_OBJECT
public:
    explicit LocationsScreen(state::ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace kiv
