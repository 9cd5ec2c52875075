#pragma once

#include "core/api/TransportFailure.h"

#include <QString>

namespace kiv {

// The service's error code and the message to show for a failed call. A plain value, built
// where a screen or the sign-in needs them; never thrown.
struct ApiException {
    QString code;
    QString message;

    // fallbackMessage stands when neither the answer nor the client describes the failure.
    static ApiException
    fromHttpError(const TransportFailure& failure,
                  const QString& fallbackMessage = QStringLiteral("The server request failed."));

    bool operator==(const ApiException&) const = default;
};

} // namespace kiv
