#pragma once

#include <QString>
#include <QStringView>

#include <compare>
#include <optional>

namespace kiv {

// An exact decimal amount for money and the quantities and prices it is made of: a whole
// number of 10^-18 held in 128 bits, so sums are exact and a product is exact whenever its
// factors have no more than 18 decimals between them. Binary doubles read from the service
// enter through their shortest text, so 0.37 is 0.37. Beyond about 1.7e20 the arithmetic
// stops at the largest amount instead of wrapping.
class Money {
public:
    static constexpr int decimals = 18;

    constexpr Money() = default;

    // Decimal text as parseDecimal reads it (sign, digits, point, exponent, blanks around);
    // digits beyond 18 decimals are rounded half away from zero. None for anything else and
    // for amounts beyond the range.
    static std::optional<Money> parse(QStringView text);
    // The amount a double stands for: its shortest decimal text, 0 for NaN and the infinities.
    static Money fromDouble(double value);
    static Money fromCents(long long cents);

    Money operator+(Money other) const;
    Money operator-(Money other) const;
    Money operator-() const;
    // Rounded half away from zero at the 18th decimal.
    Money operator*(Money other) const;
    Money& operator+=(Money other) { return *this = *this + other; }
    Money& operator-=(Money other) { return *this = *this - other; }
    std::strong_ordering operator<=>(const Money& other) const = default;
    bool operator==(const Money& other) const = default;

    bool isZero() const { return m_units == 0; }
    bool isNegative() const { return m_units < 0; }

    // Rounded half away from zero to the cent: 0.555 gives 0.56, -0.555 gives -0.56.
    Money roundedToCents() const;
    // Rounded to the cent, exactly two decimals, no grouping, never "-0.00": "1234.50".
    QString centsText() const;
    // The exact amount as the request bodies carry decimals, with a point also for whole
    // amounts: "5.0", "0.555", "-12.5".
    QString decimalText() const;
    double toDouble() const;

private:
    __extension__ using Units = __int128;
    explicit constexpr Money(Units units)
        : m_units(units) {}
    Units m_units = 0;
};

// The amount a double stands for, rounded half away from zero to the cent, as centsText.
QString moneyText(double value);

} // namespace kiv
