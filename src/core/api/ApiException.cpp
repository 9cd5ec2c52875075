/*
 * Turns a transport failure into a code and a message to show, preferring the service's own text
 * to the client's.
 */
#include "core/api/ApiException.h"

#include "core/api/FailureText.h"

namespace kiv {

ApiException ApiException::fromHttpError(const TransportFailure& failure,
                                         const QString& fallbackMessage) {
    QString message;
    // For a ConnectionFailure without any text the fixed sentence wins, so fallbackMessage is not
    // used there.
    if (std::optional<QString> fromService = serviceMessage(failure))
        message = *fromService;
    else if (failure.message())
        message = *failure.message();
    else if (failure.kind() == TransportFailure::Kind::ConnectionFailure)
        message = QStringLiteral("Cannot connect to Core QEL.");
    else
        message = fallbackMessage;

    return {serviceErrorCode(failure).value_or(QStringLiteral("NETWORK_ERROR")), message};
}

} // namespace kiv
