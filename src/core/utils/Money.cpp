#include "core/utils/Money.h"

#include "core/utils/DecimalText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace kiv {

namespace {

__extension__ using Units = __int128;

constexpr Units unitsMax = std::numeric_limits<Units>::max();
constexpr Units unitsMin = -unitsMax; // symmetric, so negation never overflows

constexpr Units powerOfTen(int exponent) {
    Units value = 1;
    for (int i = 0; i < exponent; ++i)
        value *= 10;
    return value;
}

constexpr Units scale = powerOfTen(Money::decimals);
constexpr Units centScale = powerOfTen(Money::decimals - 2);
constexpr Units tenThousandthScale = powerOfTen(Money::decimals - 4);

Units clamped(Units value) {
    return value < unitsMin ? unitsMin : value;
}

Units saturatedAdd(Units a, Units b) {
    Units sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return a > 0 ? unitsMax : unitsMin;
    return clamped(sum);
}

Units saturatedMultiply(Units a, Units b) {
    Units product = 0;
    if (__builtin_mul_overflow(a, b, &product))
        return (a < 0) != (b < 0) ? unitsMin : unitsMax;
    return clamped(product);
}

// value / divisor, rounded half away from zero (divisor > 0).
Units dividedRounded(Units value, Units divisor) {
    const Units quotient = value / divisor;
    const Units remainder = value % divisor;
    const Units magnitude = remainder < 0 ? -remainder : remainder;
    if (magnitude >= divisor - magnitude) // at least half
        return quotient + (value < 0 ? -1 : 1);
    return quotient;
}

QString digitsOf(Units magnitude) {
    if (magnitude == 0)
        return QStringLiteral("0");
    QString digits;
    while (magnitude > 0) {
        digits.prepend(QChar(u'0' + int(magnitude % 10)));
        magnitude /= 10;
    }
    return digits;
}

} // namespace

std::optional<Money> Money::parse(QStringView text) {
    const QStringView trimmed = text.trimmed();
    const qsizetype size = trimmed.size();
    qsizetype i = 0;
    const auto at = [&](qsizetype index) { return trimmed.at(index).unicode(); };
    const auto isDigit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    bool negative = false;
    if (i < size && (at(i) == u'+' || at(i) == u'-'))
        negative = at(i++) == u'-';

    Units digits = 0;
    int significant = 0;
    int shift = 0; // the value is digits * 10^shift
    int digitCount = 0;
    bool overflowed = false;
    const auto take = [&](char16_t c, bool fraction) {
        ++digitCount;
        if (significant == 0 && c == u'0') {
            shift -= fraction ? 1 : 0;
            return;
        }
        if (significant >= 38) {
            // Past 38 digits a whole digit is beyond the range; a fraction digit lies beyond
            // the 18th decimal of any amount in range and is dropped.
            if (!fraction)
                overflowed = true;
            return;
        }
        digits = digits * 10 + (c - u'0');
        ++significant;
        shift -= fraction ? 1 : 0;
    };
    while (i < size && isDigit(at(i)))
        take(at(i++), false);
    if (i < size && at(i) == u'.') {
        ++i;
        while (i < size && isDigit(at(i)))
            take(at(i++), true);
    }
    if (digitCount == 0)
        return std::nullopt;
    if (i < size && (at(i) == u'e' || at(i) == u'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < size && (at(i) == u'+' || at(i) == u'-'))
            negativeExponent = at(i++) == u'-';
        int exponent = 0;
        int exponentDigits = 0;
        while (i < size && isDigit(at(i))) {
            exponent = std::min(exponent * 10 + (at(i++) - u'0'), 100000);
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return std::nullopt;
        shift += negativeExponent ? -exponent : exponent;
    }
    if (i != size || overflowed)
        return std::nullopt;
    if (digits == 0)
        return Money();

    const int toUnits = shift + decimals;
    Units units = 0;
    if (toUnits >= 0) {
        if (toUnits > 38)
            return std::nullopt;
        if (__builtin_mul_overflow(digits, powerOfTen(toUnits), &units) || units > unitsMax)
            return std::nullopt;
    } else {
        units = -toUnits > 38 ? 0 : dividedRounded(digits, powerOfTen(-toUnits));
    }
    return Money(negative ? -units : units);
}

Money Money::fromDouble(double value) {
    if (!std::isfinite(value) || value == 0)
        return Money();
    // Most amounts have at most four decimals. Below 2^38 a double is less than a
    // ten-thousandth wide, so at most one whole number of ten-thousandths reads back as it:
    // when the nearest one does, it is the amount of the shortest text, found without the
    // digits.
    if (std::fabs(value) < 0x1p38) {
        const double tenThousandths = std::round(value * 1e4);
        if (tenThousandths / 1e4 == value)
            return Money(Units(static_cast<long long>(tenThousandths)) * tenThousandthScale);
    }
    // Read from the digits as written, without a string: a list's summary reads thousands.
    std::array<char, 32> digits{};
    const int length = shortestDecimalChars(value, digits);
    std::array<char16_t, 32> text{};
    std::copy_n(digits.begin(), length, text.begin());
    return parse(QStringView(text.data(), length))
        .value_or(Money(value > 0 ? unitsMax : unitsMin)); // beyond the range
}

Money Money::fromCents(long long cents) {
    return Money(Units(cents) * centScale);
}

Money Money::operator+(Money other) const {
    return Money(saturatedAdd(m_units, other.m_units));
}

Money Money::operator-(Money other) const {
    return Money(saturatedAdd(m_units, -other.m_units));
}

Money Money::operator-() const {
    return Money(-m_units);
}

Money Money::operator*(Money other) const {
    // (ai + af)(bi + bf) with whole parts ai, bi and fractions af, bf (in units): no term
    // needs more than 128 bits until the whole product does.
    const Units ai = m_units / scale;
    const Units af = m_units % scale;
    const Units bi = other.m_units / scale;
    const Units bf = other.m_units % scale;
    Units total = saturatedMultiply(saturatedMultiply(ai, bi), scale);
    total = saturatedAdd(total, saturatedMultiply(ai, bf));
    total = saturatedAdd(total, saturatedMultiply(af, bi));
    total = saturatedAdd(total, dividedRounded(af * bf, scale));
    return Money(total);
}

Money Money::roundedToCents() const {
    return Money(saturatedMultiply(dividedRounded(m_units, centScale), centScale));
}

QString Money::centsText() const {
    const Units cents = dividedRounded(m_units, centScale);
    const Units magnitude = cents < 0 ? -cents : cents;
    QString text = digitsOf(magnitude / 100) + QLatin1Char('.');
    const int fraction = int(magnitude % 100);
    text += QChar(u'0' + fraction / 10);
    text += QChar(u'0' + fraction % 10);
    return cents < 0 ? QLatin1Char('-') + text : text;
}

QString Money::decimalText() const {
    const Units magnitude = m_units < 0 ? -m_units : m_units;
    QString fraction = digitsOf(magnitude % scale).rightJustified(decimals, QLatin1Char('0'));
    while (fraction.size() > 1 && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    const QString text = digitsOf(magnitude / scale) + QLatin1Char('.') + fraction;
    return m_units < 0 ? QLatin1Char('-') + text : text;
}

double Money::toDouble() const {
    // Through the text, so that 0.1 becomes the double nearest to 0.1.
    return parseDecimal(decimalText()).value_or(0);
}

QString moneyText(double value) {
    return Money::fromDouble(value).centsText();
}

} // namespace kiv
