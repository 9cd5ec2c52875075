/*
 * A page that differs from PlaceholderPage only in what its constructor passes on.
 */
#pragma once

#include "core/widgets/PlaceholderPage.h"

namespace kiv {

class ProductsScreen : public PlaceholderPage {
    Q_OBJECT
public:
    explicit ProductsScreen(state::ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace kiv
