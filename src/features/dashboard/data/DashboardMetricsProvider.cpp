/*
 * Fetches the dashboard report and hands its body to the domain parser; a body that is no object,
 * or a field that cannot be read, ends the task with an exception.
 */
#include "features/dashboard/data/DashboardMetricsProvider.h"

#include "features/reports/data/ReportLoad.h"

namespace kiv {

QCoro::Task<DashboardMetrics> loadDashboardMetrics(std::shared_ptr<ApiClient> client) {
    const Json answer = co_await fetchReportAnswer(std::move(client), dashboardMetricsPath);
    if (answer.is_null())
        co_return DashboardMetrics::fromJson(Json::object());
    if (!answer.is_object())
        throw ReportLoadError(QStringLiteral("The dashboard answer is not an object."));
    co_return DashboardMetrics::fromJson(answer);
}

} // namespace kiv
