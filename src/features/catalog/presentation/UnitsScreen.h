/*
 * A page that differs from PlaceholderPage only in its constructor's arguments.
 */
#pragma once

#include "core/widgets/PlaceholderPage.h"

namespace kiv {

class UnitsScreen : public PlaceholderPage {
    Q_OBJECT
public:
    explicit UnitsScreen(state::ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace kiv
