#pragma once

#include <QString>

#include <optional>

namespace kiv {

// How a procurement write ended: done, or not, with the service's own sentence when it
// refused the write and said why.
struct ProcurementWrite {
    bool done = false;
    std::optional<QString> refusal = {};

    bool operator==(const ProcurementWrite&) const = default;
};

} // namespace kiv
