/*
 * Writes times as UTC ISO-8601 text and reads such text back, carrying microseconds beside the
 * QDateTime. Reading tries the cheapest form first: the fixed-width UTC form, then a date alone,
 * then a regular expression for the rest. In the two quick readers an empty optional means "not
 * this form, try the next", while a PreciseTime with an invalid time means the form fits but the
 * value does not exist, which ends the search. Writing likewise has a quick path into a char
 * buffer and a slower one for what that path declines.
 */
#include "core/utils/IsoTime.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string_view>

namespace kiv {

namespace {

// The two overloads let digitsAt and parseWrittenForm serve UTF-16 and UTF-8 with the same code.
char16_t unitAt(QStringView text, qsizetype at) {
    return text[at].unicode();
}
char16_t unitAt(std::string_view text, std::size_t at) {
    // Through unsigned char, a byte beyond ASCII becomes 0x80 to 0xff, which matches no digit or
    // separator.
    return static_cast<unsigned char>(text[at]);
}

// The digits of text[from, from + count) as a number; -1 when any is not a digit.
template <class Text> int digitsAt(Text text, std::size_t from, std::size_t count) {
    int value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        const char16_t c = unitAt(text, i);
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// "YYYY-MM-DDTHH:MM:SS.mmmZ" or "YYYY-MM-DDTHH:MM:SS.mmmuuuZ", the form this client writes,
// and "YYYY-MM-DDTHH:MM:SSZ" without a fraction; read without a regular expression since a
// cache or a snapshot holds thousands of them. From UTF-16 or from UTF-8, where any byte
// beyond ASCII fails the form as its character does.
template <class Text> std::optional<PreciseTime> parseWrittenForm(Text text) {
    const std::size_t size = std::size_t(text.size());
    // The length is settled before any character is read, so the fixed positions below stay inside
    // the text.
    const bool fraction = size == 24 || size == 27;
    if (!fraction && size != 20)
        return std::nullopt;
    const auto is = [&text](std::size_t at, char16_t c) { return unitAt(text, at) == c; };
    if (!is(4, u'-') || !is(7, u'-') || !is(10, u'T') || !is(13, u':') || !is(16, u':') ||
        (fraction && !is(19, u'.')) || !is(size - 1, u'Z'))
        return std::nullopt;
    const int year = digitsAt(text, 0, 4);
    const int month = digitsAt(text, 5, 2);
    const int day = digitsAt(text, 8, 2);
    const int hour = digitsAt(text, 11, 2);
    const int minute = digitsAt(text, 14, 2);
    const int second = digitsAt(text, 17, 2);
    const int millisecond = fraction ? digitsAt(text, 20, 3) : 0;
    const int microseconds = size == 27 ? digitsAt(text, 23, 3) : 0;
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0 ||
        millisecond < 0 || microseconds < 0)
        return std::nullopt;
    // The instant counted straight from the calendar, as QDate and QTime would count it for a
    // UTC time: a load reads thousands of these, and the two of them with a QDateTime made
    // from them took most of the reading.
    const std::chrono::year_month_day date{std::chrono::year(year),
                                           std::chrono::month(unsigned(month)),
                                           std::chrono::day(unsigned(day))};
    // The form fits but the time is impossible, as on 2026-02-30: an invalid time is returned, not
    // an empty optional, so that no other form is tried.
    if (year < 1 || !date.ok() || hour > 23 || minute > 59 || second > 59)
        return PreciseTime{};
    constexpr qint64 msPerDay = 86'400'000;
    // Days from 1970-01-01, negative before it; the time of day is added on top, so earlier dates
    // need no special case.
    const qint64 days = std::chrono::sys_days(date).time_since_epoch().count();
    // For 09:05:00.000 this is 545 minutes, then 32,700 seconds, then 32,700,000 ms.
    const qint64 ofDay = ((hour * 60 + minute) * 60 + second) * 1000 + millisecond;
    return PreciseTime{QDateTime::fromMSecsSinceEpoch(days * msPerDay + ofDay, Qt::UTC),
                       microseconds};
}

// "YYYY-MM-DD", a date alone, taken as local midnight; read without a regular expression
// since a report holds thousands of them.
std::optional<PreciseTime> parseDateForm(QStringView text) {
    if (text.size() != 10 || text[4] != u'-' || text[7] != u'-')
        return std::nullopt;
    const int year = digitsAt(text, 0, 4);
    const int month = digitsAt(text, 5, 2);
    const int day = digitsAt(text, 8, 2);
    if (year < 0 || month < 0 || day < 0)
        return std::nullopt;
    const QDate date(year, month, day);
    // As in parseWrittenForm, a date that does not exist ends the search with an invalid time.
    if (!date.isValid())
        return PreciseTime{};
    return PreciseTime{QDateTime(date, QTime(0, 0), Qt::LocalTime), 0};
}

} // namespace

int isoUtcAscii(const QDateTime& time, int microseconds, char* out) {
    if (!time.isValid() || microseconds < 0 || microseconds > 999)
        return 0;
    constexpr qint64 msPerDay = 86'400'000;
    constexpr qint64 julianDayOfEpoch = 2'440'588;
    const qint64 sinceEpoch = time.toMSecsSinceEpoch();
    qint64 days = sinceEpoch / msPerDay;
    qint64 ofDay = sinceEpoch % msPerDay;
    // Division rounds toward zero, so times before 1970 need a step back: -1 ms gives day 0 and
    // -1, corrected to day -1 and 86,399,999, which is 1969-12-31T23:59:59.999.
    if (ofDay < 0) {
        ofDay += msPerDay;
        --days;
    }
    int year = 0;
    int month = 0;
    int day = 0;
    QDate::fromJulianDay(days + julianDayOfEpoch).getDate(&year, &month, &day);
    // The four-digit field holds no other year, and a date QDate cannot represent comes back as
    // year 0 and is declined too.
    if (year < 1 || year > 9999)
        return 0;
    // Fills the field from its last digit backwards, so short values get leading zeros: 5 in two
    // places is "05". Both lambdas move out forward, so the calls must follow the order of the
    // text.
    const auto digits = [&out](int value, int count) {
        for (int i = count - 1; i >= 0; --i, value /= 10)
            out[i] = char('0' + value % 10);
        out += count;
    };
    const auto put = [&out](char c) { *out++ = c; };
    const char* start = out;
    const int ms = int(ofDay);
    digits(year, 4);
    put('-');
    digits(month, 2);
    put('-');
    digits(day, 2);
    put('T');
    digits(ms / 3'600'000, 2);
    put(':');
    digits(ms / 60'000 % 60, 2);
    put(':');
    digits(ms / 1000 % 60, 2);
    put('.');
    digits(ms % 1000, 3);
    // The text is 24 characters without microseconds and 27 with them, the two fractional lengths
    // parseWrittenForm accepts.
    if (microseconds != 0)
        digits(microseconds, 3);
    put('Z');
    return int(out - start);
}

QString isoUtc(const QDateTime& time, int microseconds) {
    char ascii[isoUtcAsciiBytes];
    // A length of 0 means the quick path declined the time, and the slower code below takes over.
    if (const int length = isoUtcAscii(time, microseconds, ascii))
        return QString::fromLatin1(ascii, length);
    const QDateTime utc = time.toUTC();
    const QDate date = utc.date();
    const QTime clock = utc.time();
    if (!utc.isValid() || date.year() < 0 || date.year() > 9999) {
        QString text = utc.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
        if (microseconds != 0)
            text += QStringLiteral("%1").arg(microseconds, 3, 10, QLatin1Char('0'));
        return text + QLatin1Char('Z');
    }
    char buffer[40];
    const int length =
        microseconds != 0
            ? std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03d%03dZ",
                            date.year(), date.month(), date.day(), clock.hour(), clock.minute(),
                            clock.second(), clock.msec(), microseconds % 1000)
            : std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ",
                            date.year(), date.month(), date.day(), clock.hour(), clock.minute(),
                            clock.second(), clock.msec());
    return QString::fromLatin1(buffer, length);
}

QString isoDate(const QDateTime& time) {
    // Takes the date in the time's own zone, with no conversion to UTC, so near midnight it can
    // differ from the date isoUtc writes.
    return time.date().toString(Qt::ISODate);
}

QDateTime parseIsoDateTime(const QString& text) {
    return parseIsoPreciseTime(text).time;
}

std::optional<PreciseTime> parseIsoWrittenForm(std::string_view utf8) {
    // An impossible date still yields a value, one whose time is invalid, so callers must check
    // both.
    return parseWrittenForm(utf8);
}

PreciseTime parseIsoPreciseTime(const QString& text) {
    if (const std::optional<PreciseTime> written = parseWrittenForm(QStringView(text)))
        return *written;
    if (const std::optional<PreciseTime> day = parseDateForm(text))
        return *day;
    // The time, its seconds, the fraction and the zone are each optional, and a space may stand
    // for the "T". Text with white space around it misses the quick forms and is trimmed for this
    // one.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d{1,9}))?)?)?)"
        R"(\s*(Z|z|[+-]\d{2}(?::?\d{2})?)?$)"));
    const auto m = pattern.match(text.trimmed());
    if (!m.hasMatch())
        return {};
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return {};
    int msec = 0;
    int microseconds = 0;
    if (!m.captured(7).isEmpty()) {
        // Padded with zeros and cut to six digits: "5" becomes "500000", 500 ms and 0
        // microseconds; "1234567" becomes 123 ms and 456.
        const QString fraction = QString(m.captured(7) + QStringLiteral("00000")).left(6);
        msec = fraction.left(3).toInt();
        microseconds = fraction.mid(3).toInt();
    }
    // Groups that did not match are empty and read as 0, so a missing time means midnight and
    // missing seconds mean :00.
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), msec);
    if (!time.isValid())
        return {};
    const QString zone = m.captured(8);
    if (zone.isEmpty())
        return {QDateTime(date, time, Qt::LocalTime), microseconds};
    if (zone.compare(QLatin1String("Z"), Qt::CaseInsensitive) == 0)
        return {QDateTime(date, time, Qt::UTC), microseconds};
    // Without sign and colon, "+05:30" and "+0530" are both "0530"; "+05" leaves two digits and so
    // no minutes.
    QString digits = zone.mid(1);
    digits.remove(QLatin1Char(':'));
    const int hours = digits.left(2).toInt();
    const int minutes = digits.size() > 2 ? digits.mid(2, 2).toInt() : 0;
    // "+05:30" gives 19,800 seconds and "-03" gives -10,800.
    const int offset = (hours * 3600 + minutes * 60) * (zone.startsWith(QLatin1Char('-')) ? -1 : 1);
    // The clock time is read at its offset and then moved to UTC: 09:05 at +05:30 is returned as
    // 03:35 UTC.
    return {QDateTime(date, time, QTimeZone(offset)).toUTC(), microseconds};
}

QDateTime fromUnixSeconds(qint64 seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

} // namespace kiv
