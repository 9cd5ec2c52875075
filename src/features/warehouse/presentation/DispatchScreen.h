/*
 * Declares the dispatch page, a PlaceholderPage that adds only its constructor.
 */
#pragma once

#include "core/widgets/PlaceholderPage.h"

namespace kiv {

class DispatchScreen : public PlaceholderPage {
    Q_OBJECT
public:
    explicit DispatchScreen(state::ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace kiv
