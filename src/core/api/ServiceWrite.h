#pragma once

#include "core/api/ApiClient.h"

#include <QByteArray>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace kiv {

// The request header that names a write's idempotency key where its body has no place for one.
inline const QByteArray idempotencyKeyHeader = QByteArrayLiteral("Idempotency-Key");

// Sends one write whose answer is not read: true when the service accepted it (any status
// from 200 to 299, whatever its body), false when it failed in transport (no answer, or a
// refusal). Touches no owner, so its caller checks its own liveness after it.
QCoro::Task<bool> sendWrite(std::shared_ptr<ApiClient> client, QByteArray method, QString path,
                            std::optional<Json> body = std::nullopt,
                            RequestOptions options = RequestOptions());

// What a write whose refusal the user reads answered.
struct WriteOutcome {
    bool accepted = false;
    // Why it failed: the service's message, else the client's description; empty when accepted.
    QString failure = {};
    explicit operator bool() const { return accepted; }
};

// As sendWrite, with the reason of a failure.
QCoro::Task<WriteOutcome> sendReportedWrite(std::shared_ptr<ApiClient> client, QByteArray method,
                                            QString path, std::optional<Json> body = std::nullopt,
                                            RequestOptions options = RequestOptions());

} // namespace kiv
