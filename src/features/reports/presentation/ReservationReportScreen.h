/*
 * Declares a placeholder page for the reservation report, adding only a constructor to the base.
 */
#pragma once

#include "core/widgets/PlaceholderPage.h"

namespace kiv {

class ReservationReportScreen : public PlaceholderPage {
    Q_OBJECT
public:
    explicit ReservationReportScreen(state::ProviderContainer& container,
                                     QWidget* parent = nullptr);
};

} // namespace kiv
