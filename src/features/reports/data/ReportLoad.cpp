#include "features/reports/data/ReportLoad.h"

#include "core/api/ApiException.h"

namespace kiv {

QCoro::Task<Json> fetchReportAnswer(std::shared_ptr<ApiClient> client, QString path) {
    try {
        ApiResponse answer = co_await client->get(std::move(path));
        co_return std::move(answer.body);
    } catch (const TransportFailure& failure) {
        throw ReportLoadError(ApiException::fromHttpError(failure).message);
    }
}

} // namespace kiv
