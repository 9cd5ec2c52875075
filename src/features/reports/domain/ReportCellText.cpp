/*
 * Turns report values into cell text, building on the shared quantity and date formats.
 */
#include "features/reports/domain/ReportCellText.h"

#include "core/utils/DateText.h"
#include "core/utils/QuantityText.h"

namespace kiv {

QString signedQuantityText(double value) {
    const QString text = quantityText(value);
    // Only the plus is added here; a minus comes from quantityText().
    return value > 0 ? QLatin1Char('+') + text : text;
}

QString localDateTimeText(const QDateTime& time) {
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString localDateTimeText(const std::optional<QDateTime>& time, const QString& none) {
    return time ? localDateTimeText(*time) : none;
}

QString expiryDateText(const QDateTime& expiry) {
    // A zoned time is moved to UTC before its day is taken: 2026-03-05T01:00+02:00 is 23:00 UTC
    // the day before, so the cell shows 4 March.
    return dateText(expiry.timeSpec() == Qt::LocalTime ? expiry.date() : expiry.toUTC().date());
}

QString textOr(const std::optional<QString>& text, const QString& none) {
    return text ? *text : none;
}

} // namespace kiv
