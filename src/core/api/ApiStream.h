#pragma once

#include "core/api/ApiResponse.h"

#include <QByteArray>
#include <QObject>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace kiv {

class ApiExchange;

// An answer whose body is read piece by piece as it arrives, such as the session-event
// stream. Handed out once the head has arrived with a status from 200 to 299. Destroying it
// ends the request.
class ApiStream : public QObject {
    Q_OBJECT
public:
    explicit ApiStream(std::unique_ptr<ApiExchange> exchange, QObject* parent = nullptr);
    ~ApiStream() override;

    int statusCode() const;
    HttpHeaders headers() const;

    // The next piece of the body as it came; none once the answer is complete. Throws a
    // TransportFailure when the answer breaks off (time-out between chunks, cancellation,
    // connection lost), once every byte received before the break has been handed out; after
    // a cancellation nothing more is handed out.
    QCoro::Task<std::optional<QByteArray>> nextChunk();

private:
    std::unique_ptr<ApiExchange> m_exchange;
};

} // namespace kiv
