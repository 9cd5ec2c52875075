/*
 * Declares the procurement placeholder, with no state beyond that of its base.
 */
#pragma once

#include "core/widgets/PlaceholderPage.h"

namespace kiv {

class ProcurementScreen : public PlaceholderPage {
    Q_OBJECT
public:
    explicit ProcurementScreen(state::ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace kiv
