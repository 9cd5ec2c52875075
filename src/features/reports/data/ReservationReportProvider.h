#pragma once

#include "features/reports/data/ReportListProvider.h"
#include "features/reports/domain/ReservationReportLine.h"

namespace kiv {

inline const QString reservationReportPath = QStringLiteral("/api/v1/kiv/reports/reservations");

// The store's reservations, loaded when the page is first shown and kept for the session.
inline const state::NotifierProvider<ReportListNotifier<ReservationReportLine>>
    reservationReportProvider{
        "reservationReport",
        state::NotifierProvider<ReportListNotifier<ReservationReportLine>>::Factory(
            [](state::Ref& ref) {
                return makeReportListNotifier<ReservationReportLine>(ref, reservationReportPath);
            }),
        state::Lifetime::session};

} // namespace kiv
