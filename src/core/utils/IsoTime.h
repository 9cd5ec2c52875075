#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <string_view>

namespace kiv {

// A time to the microsecond: QDateTime keeps milliseconds only, so the three digits below the
// millisecond travel beside it.
struct PreciseTime {
    QDateTime time = {};  // to the millisecond
    int microseconds = 0; // 0-999, below time's millisecond

    bool operator==(const PreciseTime&) const = default;
};

// "2026-01-31T09:05:00.000Z": UTC with milliseconds, and three more digits when microseconds
// (0-999, below the millisecond) is not zero.
QString isoUtc(const QDateTime& time, int microseconds = 0);
// The longest text isoUtcAscii writes.
constexpr int isoUtcAsciiBytes = 27;
// isoUtc's text as ASCII into out (isoUtcAsciiBytes of room), without a QString for each of
// thousands of times: its length, or 0 for a time it leaves to isoUtc (invalid, a year outside
// 1-9999, microseconds outside 0-999).
int isoUtcAscii(const QDateTime& time, int microseconds, char* out);
// The date part only ("2026-01-31"), as procurement dates are sent.
QString isoDate(const QDateTime& time);
// ISO-8601 date or date-time, with or without fraction and zone; invalid when unreadable.
// A time without a zone is taken as local time.
QDateTime parseIsoDateTime(const QString& text);
// The same, keeping the fraction's microseconds (digits past the sixth are dropped).
PreciseTime parseIsoPreciseTime(const QString& text);
// The same for the UTC form isoUtc writes, straight from UTF-8 without a QString: none for any
// other text, which parseIsoPreciseTime reads.
std::optional<PreciseTime> parseIsoWrittenForm(std::string_view utf8);
QDateTime fromUnixSeconds(qint64 seconds);

} // namespace kiv
