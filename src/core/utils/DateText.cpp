/*
 * Turns dates into year-month-day text and reads that text back. The reader checks length and
 * dashes first, then gathers the digits of the three fields by fixed position, and leaves the
 * calendar to QDate.
 */
#include "core/utils/DateText.h"

namespace kiv {

QString dateText(QDate date) {
    if (!date.isValid())
        return {};
    return QStringLiteral("%1-%2-%3")
        .arg(date.year())
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QString dateText(const QDateTime& time) {
    return dateText(time.date());
}

std::optional<QDate> parseDateText(QStringView text) {
    const QStringView trimmed = text.trimmed();
    // The size test stands before trimmed[7], so that index is never out of range.
    const qsizetype firstDash = trimmed.indexOf(u'-');
    // Four-digit years only: the pickers offer nothing else, and a short year is a typing slip.
    if (firstDash != 4 || trimmed.size() != 10 || trimmed[7] != u'-')
        return std::nullopt;
    int parts[3] = {0, 0, 0};
    const qsizetype starts[3] = {0, 5, 8};
    const qsizetype lengths[3] = {4, 2, 2};
    for (int p = 0; p < 3; ++p) {
        for (qsizetype i = starts[p]; i < starts[p] + lengths[p]; ++i) {
            const char16_t c = trimmed[i].unicode();
            if (c < u'0' || c > u'9')
                return std::nullopt;
            parts[p] = parts[p] * 10 + (c - u'0');
        }
    }
    // Digits alone can still name no real day: "2026-02-30" gets this far and is refused here.
    const QDate date(parts[0], parts[1], parts[2]);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace kiv
