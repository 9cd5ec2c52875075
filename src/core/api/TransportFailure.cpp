/*
 * A status exists only with an answer; beforeSending() marks a copy and leaves the original
 * unchanged.
 */
#include "core/api/TransportFailure.h"

namespace kiv {

std::optional<int> TransportFailure::statusCode() const {
    if (!m_response)
        return std::nullopt;
    return m_response->statusCode;
}

TransportFailure TransportFailure::beforeSending() const {
    TransportFailure copy = *this;
    copy.m_mayHaveArrived = false;
    return copy;
}

} // namespace kiv
