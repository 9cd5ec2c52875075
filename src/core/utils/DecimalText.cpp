#include "core/utils/DecimalText.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>

namespace kiv {

namespace {

QString shortest(double value, std::chars_format format) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format);
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

} // namespace

QString decimalText(double value) {
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    if (value == 0)
        return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");
    const double magnitude = std::fabs(value);
    if (magnitude >= 1e21 || magnitude < 1e-6) {
        // Exponent form with an explicit sign, as "1e+21" or "1.5e-7".
        QString text = shortest(value, std::chars_format::scientific);
        const int e = text.indexOf(QLatin1Char('e'));
        QString mantissa = text.left(e);
        QString exponent = text.mid(e + 1);
        const bool negative = exponent.startsWith(QLatin1Char('-'));
        if (exponent.startsWith(QLatin1Char('+')) || negative)
            exponent.remove(0, 1);
        while (exponent.size() > 1 && exponent.startsWith(QLatin1Char('0')))
            exponent.remove(0, 1);
        return mantissa + QLatin1Char('e') + (negative ? QLatin1Char('-') : QLatin1Char('+')) +
               exponent;
    }
    QString text = shortest(value, std::chars_format::fixed);
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

std::optional<double> parseDecimal(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
    const QString trimmed = text.trimmed();
    if (!pattern.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace kiv
