/*
 * Sorts a stock quantity into a level, gives each level its label and colour, and writes the
 * quantity as a whole number; these are plain functions without shared state.
 */
#include "core/widgets/StockLevelState.h"

#include <cmath>

namespace kiv {

StockLevelState stockLevelStateFor(double quantity, double lowThreshold, double criticalThreshold) {
    if (std::isnan(quantity))
        return StockLevelState::InStock;
    if (quantity <= 0)
        return StockLevelState::OutOfStock;
    // The first match wins, so the order matters. With thresholds 5 and 20, a quantity of 5 is
    // critical, 12 is low and 20.5 is in stock.
    if (quantity <= criticalThreshold)
        return StockLevelState::Critical;
    if (quantity <= lowThreshold)
        return StockLevelState::LowStock;
    return StockLevelState::InStock;
}

QString stockLevelLabel(StockLevelState state) {
    switch (state) {
    case StockLevelState::OutOfStock:
        return QStringLiteral("Out of Stock");
    case StockLevelState::Critical:
        return QStringLiteral("Critical");
    case StockLevelState::LowStock:
        return QStringLiteral("Low Stock");
    case StockLevelState::InStock:
        break;
    }
    return QStringLiteral("In Stock");
}

QColor stockLevelColor(StockLevelState state) {
    switch (state) {
    case StockLevelState::OutOfStock:
    case StockLevelState::Critical:
        return QColor(0xEF4444);
    case StockLevelState::LowStock:
        return QColor(0xF59E0B);
    case StockLevelState::InStock:
        break;
    }
    return QColor(0x10B981);
}

QString stockQuantityText(double quantity) {
    if (std::isnan(quantity))
        return QStringLiteral("NaN");
    // Handled before the rounding, so the wording doesn't depend on QString::number.
    if (std::isinf(quantity))
        return quantity > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    const double rounded = std::round(quantity);
    // -0.4 rounds to a negative zero, which is still written "0".
    return QString::number(rounded == 0 ? 0.0 : rounded, 'f', 0);
}

} // namespace kiv
