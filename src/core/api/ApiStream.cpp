#include "core/api/ApiStream.h"

#include "core/api/ApiExchange.h"

namespace kiv {

ApiStream::ApiStream(std::unique_ptr<ApiExchange> exchange, QObject* parent)
    : QObject(parent)
    , m_exchange(std::move(exchange)) {}

ApiStream::~ApiStream() = default;

int ApiStream::statusCode() const {
    return m_exchange->statusCode();
}

HttpHeaders ApiStream::headers() const {
    return m_exchange->headers();
}

QCoro::Task<std::optional<QByteArray>> ApiStream::nextChunk() {
    // The caller owns this stream for as long as it waits on it.
    ApiExchange* exchange = m_exchange.get();
    while (true) {
        // What arrived before a break is handed out first; the break comes with the next call.
        QByteArray data = exchange->takeAvailable();
        if (!data.isEmpty())
            co_return data;
        if (auto failure = exchange->failureWithoutAnswer())
            throw *failure;
        if (exchange->isFinished())
            co_return std::nullopt;
        co_await exchange->nextChange();
    }
}

} // namespace kiv
