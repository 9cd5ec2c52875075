/*
 * Sends a write and reduces its result to accepted, or failed with a reason. sendWrite runs on
 * sendReportedWrite and drops the reason, so both judge success alike. Only a TransportFailure
 * becomes an outcome; another exception passes on to the awaiting caller.
 */
#include "core/api/ServiceWrite.h"

#include "core/api/ApiException.h"

namespace kiv {

QCoro::Task<WriteOutcome> sendReportedWrite(std::shared_ptr<ApiClient> client, QByteArray method,
                                            QString path, std::optional<Json> body,
                                            RequestOptions options) {
    // A missing body stays none, distinct from a JSON null, which would be turned into bytes and
    // sent.
    std::optional<QByteArray> bytes;
    if (body)
        bytes = toJsonBytes(*body);
    try {
        // Its body is never parsed: a success status says the write was made, readable or not.
        co_await client->send(method, path, bytes, options.withResponseType(ResponseType::Bytes));
    } catch (const TransportFailure& failure) {
        co_return WriteOutcome{.failure = ApiException::fromHttpError(failure).message};
    }
    co_return WriteOutcome{.accepted = true};
}

QCoro::Task<bool> sendWrite(std::shared_ptr<ApiClient> client, QByteArray method, QString path,
                            std::optional<Json> body, RequestOptions options) {
    const WriteOutcome outcome = co_await sendReportedWrite(
        std::move(client), std::move(method), std::move(path), std::move(body), std::move(options));
    co_return outcome.accepted;
}

} // namespace kiv
