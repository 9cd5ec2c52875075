#include "core/api/ServiceWrite.h"

namespace kiv {

QCoro::Task<bool> sendWrite(std::shared_ptr<ApiClient> client, QByteArray method, QString path,
                            std::optional<Json> body) {
    std::optional<QByteArray> bytes;
    if (body)
        bytes = toJsonBytes(*body);
    try {
        // Its body is never parsed: a success status says the write was made, readable or not.
        co_await client->send(method, path, bytes,
                              RequestOptions().withResponseType(ResponseType::Bytes));
    } catch (const TransportFailure&) {
        co_return false;
    }
    co_return true;
}

} // namespace kiv
