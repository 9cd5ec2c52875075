#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace kiv {

// What a number field accepts: any decimal, an amount of money (at most two decimals) or a
// whole number.
enum class NumberKind { Decimal, Money, WholeNumber };

// A field's text read as a number: the value, or the message to show under the field.
struct NumberReading {
    std::optional<double> value;
    QString error;
    bool operator==(const NumberReading&) const = default;
};

// The rules of the number fields, apart from the widgets so they can be tested as tables.
// Digits with an optional "." and leading "-"; no exponents, no "nan" or "inf", no group
// separators, the same in every locale.
class NumberFieldRules {
public:
    // Whether text may stand in the field while being typed: a keystroke that makes it false
    // is refused.
    static bool canType(NumberKind kind, const QString& text, bool allowNegative);
    // Trimmed text as a number; empty text is an error only when required.
    static NumberReading read(NumberKind kind, const QString& text, bool required,
                              bool allowNegative);
};

} // namespace kiv
