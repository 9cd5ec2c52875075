/*
 * Turns the typed text of order and requisition lines into numbers, messages and totals; the two
 * numeric checks both read through readDraftDecimal.
 */
#include "features/procurement/utils/DraftLineRules.h"

#include <cmath>

namespace kiv {

std::optional<double> readDraftDecimal(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString positiveCheck(const QString& text) {
    const std::optional<double> value = readDraftDecimal(text);
    return value && *value > 0 ? QString() : QStringLiteral("Enter a value above zero");
}

QString nonNegativeCheck(const QString& text) {
    const std::optional<double> value = readDraftDecimal(text);
    return value && *value >= 0 ? QString() : QStringLiteral("Enter zero or a positive value");
}

QString requiredCheck(const QString& text) {
    return text.trimmed().isEmpty() ? QStringLiteral("Required") : QString();
}

Money draftLineTotal(const QString& quantity, const QString& unitCost) {
    return Money::parse(quantity).value_or(Money()) * Money::parse(unitCost).value_or(Money());
}

QString draftOrderNumber(qint64 epochMs, int year) {
    // 1700000012345 in year 2024 gives "PO-2024-12345"; with 13-digit times the five digits left
    // repeat every 100 seconds.
    return QStringLiteral("PO-%1-%2").arg(year).arg(QString::number(epochMs).mid(8));
}

} // namespace kiv
