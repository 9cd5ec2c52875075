#pragma once

#include "core/api/ApiResponse.h"

#include <QString>

#include <exception>
#include <optional>

namespace kiv {

// How the HTTP client reports a failed call: no answer at all (connection failure, time-out,
// cancellation), an answer with a status outside 200 to 299, or a success answer whose body
// could not be read. Callers catch it apart from every other failure; an answer that reads
// but has an unexpected shape is not one of these.
class TransportFailure : public std::exception {
public:
    enum class Kind {
        ConnectionFailure,
        ConnectTimeout,
        SendTimeout,
        ReceiveTimeout,
        BadCertificate,
        ErrorStatus,
        Cancelled,
        // A status from 200 to 299 whose body does not parse or is too large to read: the
        // service answered, so a write may have been made. Carries the answer without its
        // body; only a body too large to read comes with a message of the client's own.
        UnreadableAnswer,
        Other,
    };

    TransportFailure(Kind kind, std::optional<ApiResponse> response = std::nullopt,
                     std::optional<QString> message = std::nullopt)
        : m_kind(kind)
        , m_response(std::move(response))
        , m_message(std::move(message)) {}

    Kind kind() const { return m_kind; }
    // The answer, when one arrived (always for ErrorStatus and UnreadableAnswer).
    const std::optional<ApiResponse>& response() const { return m_response; }
    // The status of the answer; none without one.
    std::optional<int> statusCode() const;
    // The client's own description of the failure, when it has one.
    const std::optional<QString>& message() const { return m_message; }
    // Whether the request may have reached the service: false only when the client knows that
    // nothing of it left (no connection stood, or it was never started), so a write was not made.
    bool mayHaveArrived() const { return m_mayHaveArrived; }
    // The same failure, known to have happened before anything of the request was sent.
    TransportFailure beforeSending() const;

    // Deliberately generic: bodies and URLs stay out of anything that might end up in a log.
    const char* what() const noexcept override { return "transport failure"; }

private:
    Kind m_kind;
    std::optional<ApiResponse> m_response;
    std::optional<QString> m_message;
    bool m_mayHaveArrived = true;
};

} // namespace kiv
