#pragma once

// Stand-in until the shared quantity text arrives in core/utils.
#include <QString>

#include <cmath>

namespace kiv {

inline QString quantityText(double value) {
    if (value == std::round(value))
        return QString::number(value + 0.0, 'f', 0);
    return QString::number(value, 'f', 2);
}

} // namespace kiv
