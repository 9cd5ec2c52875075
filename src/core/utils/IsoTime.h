#pragma once

#include <QDateTime>
#include <QString>

namespace kiv {

// "2026-01-31T09:05:00.000Z": UTC with milliseconds.
QString isoUtc(const QDateTime& time);
// The date part only ("2026-01-31"), as procurement dates are sent.
QString isoDate(const QDateTime& time);
// ISO-8601 date or date-time, with or without fraction and zone; invalid when unreadable.
// A time without a zone is taken as local time.
QDateTime parseIsoDateTime(const QString& text);
QDateTime fromUnixSeconds(qint64 seconds);

} // namespace kiv
