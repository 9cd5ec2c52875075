#include "core/api/TransportFailure.h"

namespace kiv {

std::optional<int> TransportFailure::statusCode() const {
    if (!m_response)
        return std::nullopt;
    return m_response->statusCode;
}

} // namespace kiv
