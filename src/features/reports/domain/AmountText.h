#pragma once

#include <QString>

namespace kiv {

// An amount as the reports show it: exactly two decimals, no grouping separators (12.50).
QString amountText(double value);
// The currency code, one blank and the amount ("USD 12.50").
QString currencyAmountText(const QString& currencyCode, double value);

} // namespace kiv
