#pragma once

#include "features/dashboard/domain/DashboardMetrics.h"
#include "features/reports/data/SessionReport.h"

namespace kiv {

using DashboardMetricsNotifier = SessionReportNotifier<DashboardMetrics>;

inline const QString dashboardMetricsPath = QStringLiteral("/api/v1/kiv/reports/dashboard");

// GET of the dashboard figures: an answer without a body reads as an empty object, anything
// but an object fails.
QCoro::Task<DashboardMetrics> loadDashboardMetrics(std::shared_ptr<ApiClient> client);

// The dashboard figures, kept for the signed-in session.
inline const state::NotifierProvider<DashboardMetricsNotifier> dashboardMetricsProvider{
    "dashboardMetrics",
    state::NotifierProvider<DashboardMetricsNotifier>::Factory([](state::Ref& ref) {
        return std::make_unique<DashboardMetricsNotifier>(ref, loadDashboardMetrics);
    }),
    state::Lifetime::session};

} // namespace kiv
