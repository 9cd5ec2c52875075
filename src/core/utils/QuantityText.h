#pragma once

#include <QString>

namespace kiv {

// A quantity as the dashboard and the reports show it: no decimals for a whole number, else
// exactly two, without grouping separators (15, 15.50, -3, 0.33).
QString quantityText(double value);

} // namespace kiv
