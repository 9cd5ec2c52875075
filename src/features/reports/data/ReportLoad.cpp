/*
 * Fetches report answers and turns transport failures into ReportLoadError, whose text comes from
 * ApiException. One fetch asks for decoded JSON, the other for raw bytes to be parsed later; the
 * two builders below supply the errors for bytes that do not parse and for JSON of the wrong
 * shape.
 */
#include "features/reports/data/ReportLoad.h"

#include "core/api/ApiException.h"

namespace kiv {

QCoro::Task<Json> fetchReportAnswer(std::shared_ptr<ApiClient> client, QString path) {
    try {
        // A failed request throws at the co_await, so it has to stay inside the try; other
        // exceptions pass through unchanged.
        ApiResponse answer = co_await client->get(std::move(path));
        co_return std::move(answer.body);
    } catch (const TransportFailure& failure) {
        throw ReportLoadError(ApiException::fromHttpError(failure).message);
    }
}

QCoro::Task<ApiResponse> fetchReportBytes(std::shared_ptr<ApiClient> client, QString path) {
    try {
        QCoro::Task<ApiResponse> asking =
            client->get(std::move(path), RequestOptions().withResponseType(ResponseType::Bytes));
        co_return co_await std::move(asking);
    } catch (const TransportFailure& failure) {
        throw ReportLoadError(ApiException::fromHttpError(failure).message);
    }
}

ReportLoadError unreadableReportAnswer(const ApiResponse& answer) {
    // A copy, as the caller's answer is const; the failure is built without the body's bytes.
    ApiResponse withoutBody = answer;
    withoutBody.bytes.clear();
    const TransportFailure failure(TransportFailure::Kind::UnreadableAnswer, withoutBody);
    return ReportLoadError(ApiException::fromHttpError(failure).message);
}

ReportLoadError reportAnswerNotAList() {
    return ReportLoadError(QStringLiteral("The report answer is not a list."));
}

} // namespace kiv
