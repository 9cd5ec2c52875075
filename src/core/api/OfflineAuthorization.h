#pragma once

#include "core/api/ApiClient.h"
#include "core/utils/Json.h"

#include <QDateTime>
#include <QString>

#include <QCoroTask>

#include <memory>

namespace kiv {

// The opaque grant, tied to one store and device, that offline capture needs.
struct OfflineAuthorization {
    QString grant;
    QDateTime expiresAt; // UTC

    static constexpr int requestedMinutes = 120;
    static inline const QString path = QStringLiteral("/api/v1/kiv/offline-authorization");

    // The request body: the device and the 120 minutes asked for.
    static Json requestBody(const QString& deviceId);
    // Reads the answer: "offline_authorization" must be text and "expires_at" a number of Unix
    // seconds (a fraction cut off toward zero). Throws strictjson::ReadError otherwise, also
    // for an expiry no clock can show.
    static OfflineAuthorization fromAnswer(const Json& body);
};

// Asks the service for a grant for the store of the session's headers at this moment. Throws
// a TransportFailure, or a ReadError for an answer of another shape.
QCoro::Task<OfflineAuthorization> requestOfflineAuthorization(std::shared_ptr<ApiClient> client,
                                                              QString deviceId);

} // namespace kiv
