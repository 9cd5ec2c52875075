/*
 * Checks the text of a number field while it is being typed and turns it into a double or a
 * message. Both entry points trim the text and match it against the same pattern for its kind;
 * read then adds the checks on digits, range and sign that half-typed text could not pass.
 */
#include "core/widgets/NumberFieldRules.h"

#include <QRegularExpression>

#include <cmath>

namespace kiv {

namespace {

const QRegularExpression& typingPattern(NumberKind kind) {
    // Each part is optional, so "", "-", "5." and ".5" match and a number can be typed one
    // character at a time.
    static const QRegularExpression decimal(QStringLiteral("^-?[0-9]*(\\.[0-9]*)?$"));
    static const QRegularExpression money(QStringLiteral("^-?[0-9]*(\\.[0-9]{0,2})?$"));
    static const QRegularExpression whole(QStringLiteral("^-?[0-9]*$"));
    switch (kind) {
    case NumberKind::Decimal:
        return decimal;
    case NumberKind::Money:
        return money;
    case NumberKind::WholeNumber:
        return whole;
    }
    return decimal;
}

QString unreadableMessage(NumberKind kind) {
    switch (kind) {
    case NumberKind::Decimal:
        return QStringLiteral("Enter a number");
    case NumberKind::Money:
        return QStringLiteral("Enter an amount with at most 2 decimals");
    case NumberKind::WholeNumber:
        return QStringLiteral("Enter a whole number");
    }
    return QStringLiteral("Enter a number");
}

} // namespace

bool NumberFieldRules::canType(NumberKind kind, const QString& text, bool allowNegative) {
    const QString typed = text.trimmed();
    if (!allowNegative && typed.startsWith(QLatin1Char('-')))
        return false;
    return typingPattern(kind).match(typed).hasMatch();
}

NumberReading NumberFieldRules::read(NumberKind kind, const QString& text, bool required,
                                     bool allowNegative) {
    const QString typed = text.trimmed();
    // Optional empty text gives neither value nor error, which keeps it apart from a typed 0.
    if (typed.isEmpty())
        return {std::nullopt, required ? QStringLiteral("Field required") : QString()};
    // A pattern that typing allows still needs a digit: "-", "." and "-." read as nothing.
    const bool hasDigit =
        std::any_of(typed.begin(), typed.end(), [](QChar c) { return c.isDigit(); });
    if (!typingPattern(kind).match(typed).hasMatch() || !hasDigit)
        return {std::nullopt, unreadableMessage(kind)};
    bool ok = false;
    double value = 0;
    if (kind == NumberKind::WholeNumber) {
        const qint64 whole = typed.toLongLong(&ok);
        // Beyond 2^53 a double no longer holds every whole number.
        ok = ok && std::llabs(whole) <= (qint64(1) << 53);
        value = double(whole);
    } else {
        value = typed.toDouble(&ok);
        // Several hundred digits match the pattern yet overflow a double, so they are refused
        // here.
        ok = ok && std::isfinite(value);
    }
    if (!ok)
        return {std::nullopt, unreadableMessage(kind)};
    if (!allowNegative && value < 0)
        return {std::nullopt, QStringLiteral("Enter zero or more")};
    return {value, QString()};
}

} // namespace kiv
