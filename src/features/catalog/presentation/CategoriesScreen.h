/*
 * Declares the categories page, which adds only a constructor to the placeholder page.
 */
#pragma once

#include "core/widgets/PlaceholderPage.h"

namespace kiv {

class CategoriesScreen : public PlaceholderPage {
    Q_OBJECT
public:
    explicit CategoriesScreen(state::ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace kiv
