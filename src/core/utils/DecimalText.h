#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace kiv {

// A decimal as sent to the service: shortest text that reads back as the same number, with
// a decimal point also for whole numbers (5 -> "5.0", 0.1 -> "0.1", 1e21 -> "1e+21").
QString decimalText(double value);

// Reads decimal text: optional sign, digits with an optional point and exponent, white space
// around it ignored. No value for anything else (a decimal comma, empty text, "NaN").
std::optional<double> parseDecimal(QStringView text);

} // namespace kiv
