#pragma once

#include <QColor>
#include <QString>

namespace kiv {

// The class of a stock quantity against its thresholds, most urgent first.
enum class StockLevelState { OutOfStock, Critical, LowStock, InStock };

// Nothing left, then at or below the critical threshold, then at or below the low one. A
// quantity that is not a number counts as in stock.
StockLevelState stockLevelStateFor(double quantity, double lowThreshold, double criticalThreshold);

QString stockLevelLabel(StockLevelState state);
QColor stockLevelColor(StockLevelState state);

// The quantity rounded to a whole number, halves away from zero ("13" for 12.6).
QString stockQuantityText(double quantity);

} // namespace kiv
