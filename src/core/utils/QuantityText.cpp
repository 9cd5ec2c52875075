#include "core/utils/QuantityText.h"

#include <cmath>

namespace kiv {

QString quantityText(double value) {
    if (!std::isfinite(value))
        return std::isnan(value)
                   ? QStringLiteral("NaN")
                   : (value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity"));
    if (value == std::round(value))
        // + 0.0 turns a negative zero into zero, which would otherwise read "-0".
        return QString::number(value + 0.0, 'f', 0);
    return QString::number(value, 'f', 2);
}

} // namespace kiv
