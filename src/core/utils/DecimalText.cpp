/*
 * Converts doubles to decimal text and back with std::to_chars and std::from_chars, so the locale
 * plays no part. The writing side takes the shortest digits and then reshapes them: a ".0" for
 * whole numbers, an exponent without padding zeros. The reading side first checks the whole text
 * against its own grammar and only then converts it.
 */
#include "core/utils/DecimalText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace kiv {

int shortestDecimalChars(double value, std::span<char, 32> buffer) {
    const double magnitude = std::fabs(value);
    const std::chars_format format = magnitude >= 1e21 || magnitude < 1e-6
                                         ? std::chars_format::scientific
                                         : std::chars_format::fixed;
    // At most 21 whole digits, or 17 significant ones after at most 6 zeros, and a sign.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format);
    // A length of 0 means the conversion failed; decimalText would then start from empty text.
    return result.ec == std::errc() ? int(result.ptr - buffer.data()) : 0;
}

QString decimalText(double value) {
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // Zero is under 1e-6 and would otherwise be written in exponent form; signbit is needed since
    // -0.0 == 0.
    if (value == 0)
        return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");
    std::array<char, 32> buffer{};
    QString text = QString::fromLatin1(buffer.data(), shortestDecimalChars(value, buffer));
    const int e = text.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        // Exponent form with an explicit sign, as "1e+21" or "1.5e-7".
        QString mantissa = text.left(e);
        QString exponent = text.mid(e + 1);
        const bool negative = exponent.startsWith(QLatin1Char('-'));
        if (exponent.startsWith(QLatin1Char('+')) || negative)
            exponent.remove(0, 1);
        // std::to_chars writes at least two exponent digits, so "1.5e-07" becomes "1.5e-7" here;
        // the size test keeps one digit.
        while (exponent.size() > 1 && exponent.startsWith(QLatin1Char('0')))
            exponent.remove(0, 1);
        return mantissa + QLatin1Char('e') + (negative ? QLatin1Char('-') : QLatin1Char('+')) +
               exponent;
    }
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

std::optional<double> parseDecimal(QStringView text) {
    // A hand-written scan of [+-]?(digits[.digits?]|.digits)([eE][+-]?digits)?: this runs for
    // every number cell of a CSV import, where a regular expression costs too much.
    const QStringView trimmed = text.trimmed();
    const qsizetype size = trimmed.size();
    if (size == 0)
        return std::nullopt;
    // One char for each UTF-16 unit: anything beyond ASCII is refused below, so the narrowing
    // loses nothing and the positions agree.
    std::string ascii(size_t(size), '\0');
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = trimmed.at(i).unicode();
        if (c > 0x7f)
            return std::nullopt;
        ascii[i] = char(c);
    }
    qsizetype i = 0;
    if (ascii[i] == '+' || ascii[i] == '-')
        ++i;
    qsizetype digits = 0;
    while (i < size && isDigit(ascii[i]))
        ++i, ++digits;
    if (i < size && ascii[i] == '.') {
        ++i;
        while (i < size && isDigit(ascii[i]))
            ++i, ++digits;
    }
    // Digits on either side of the point count together, so "5." and ".5" pass while "." and "-"
    // do not.
    if (digits == 0)
        return std::nullopt;
    if (i < size && (ascii[i] == 'e' || ascii[i] == 'E')) {
        ++i;
        if (i < size && (ascii[i] == '+' || ascii[i] == '-'))
            ++i;
        qsizetype exponentDigits = 0;
        while (i < size && isDigit(ascii[i]))
            ++i, ++exponentDigits;
        if (exponentDigits == 0)
            return std::nullopt;
    }
    // Anything left over fails the text, such as the comma in "1,5" or a second point.
    if (i != size)
        return std::nullopt;
    const char* first = ascii.data();
    const char* last = first + size;
    if (*first == '+')
        ++first; // from_chars takes no plus sign
    double value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    // A well-formed number can still be too large: "1e999" passes the scan and is refused here.
    if (error != std::errc() || end != last || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace kiv
