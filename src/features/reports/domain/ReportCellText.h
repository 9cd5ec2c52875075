#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace kiv {

// What a report cell shows for a value that is not there.
inline const QString reportNoValue = QStringLiteral("\u2014");

// The quantity text with a plus sign above 0 (+2, 0, -1.50).
QString signedQuantityText(double value);
// The time in local time, to the second: "2026-03-05 14:07:09".
QString localDateTimeText(const QDateTime& time);
// As localDateTimeText, or none's text.
QString localDateTimeText(const std::optional<QDateTime>& time, const QString& none);
// The date of an expiry as it was written: a date without zone as it stands, a time with a
// zone on its UTC day.
QString expiryDateText(const QDateTime& expiry);
// The text, or none's text when there is none.
QString textOr(const std::optional<QString>& text, const QString& none);

} // namespace kiv
