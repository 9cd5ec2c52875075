/*
 * Declares the brands page, which adds only a constructor to the placeholder page.
 */
#pragma once

#include "core/widgets/PlaceholderPage.h"

namespace kiv {

class BrandsScreen : public PlaceholderPage {
    Q_OBJECT
public:
    explicit BrandsScreen(state::ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace kiv
