#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <span>

namespace kiv {

// A decimal as sent to the service: shortest text that reads back as the same number, with
// a decimal point also for whole numbers (5 -> "5.0", 0.1 -> "0.1", 1e21 -> "1e+21").
QString decimalText(double value);

// The shortest digits of a finite value in the form decimalText gives them (exponent form from
// 1e21 and under 1e-6, else fixed), as std::to_chars writes them ("5", "0.37", "1.5e-07"),
// without a string made; their length in buffer.
int shortestDecimalChars(double value, std::span<char, 32> buffer);

// Reads decimal text: optional sign, digits with an optional point and exponent, white space
// around it ignored. No value for anything else (a decimal comma, empty text, "NaN").
std::optional<double> parseDecimal(QStringView text);

} // namespace kiv
