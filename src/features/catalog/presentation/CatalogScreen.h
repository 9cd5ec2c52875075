/*
 * Declares the catalog page, which adds only a constructor to the placeholder page.
 */
#pragma once

#include "core/widgets/PlaceholderPage.h"

namespace kiv {

class CatalogScreen : public PlaceholderPage {
    Q_OBJECT
public:
    explicit CatalogScreen(state::ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace kiv
