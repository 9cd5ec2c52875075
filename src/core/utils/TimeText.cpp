/*
 * Writes a valid time as local text to the millisecond, then appends 1 to 999 microseconds as
 * three zero-padded digits: 7 adds "007".
 */
#include "core/utils/TimeText.h"

namespace kiv {

QString timeText(const QDateTime& time, int microseconds) {
    if (!time.isValid())
        return {};
    QString text = time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    if (microseconds > 0 && microseconds < 1000)
        text += QStringLiteral("%1").arg(microseconds, 3, 10, QLatin1Char('0'));
    return text;
}

QString timeText(const PreciseTime& time) {
    return timeText(time.time, time.microseconds);
}

} // namespace kiv
