/*
 * Passes a fixed name and the heading "Reservations" to the placeholder page and adds no content
 * of its own.
 */
#include "features/reports/presentation/ReservationReportScreen.h"

namespace kiv {

ReservationReportScreen::ReservationReportScreen(state::ProviderContainer& container,
                                                 QWidget* parent)
    : PlaceholderPage(container, QStringLiteral("ReservationReportScreen"),
                      QStringLiteral("Reservations"), parent) {}

} // namespace kiv
