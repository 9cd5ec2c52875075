/*
 * Declares a page that adds only a constructor to PlaceholderPage.
 */
#pragma once

#include "core/widgets/PlaceholderPage.h"

namespace kiv {

class ContinuityScreen : public PlaceholderPage {
    Q_OBJECT
public:
    explicit ContinuityScreen(state::ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace kiv
