#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

namespace kiv {

// A date as pages show it: year, month and day joined by "-", month and day padded to two
// digits (2026-03-08).
QString dateText(QDate date);
// The date part of the time as it is held, without converting between UTC and local time.
QString dateText(const QDateTime& time);

// Reads what dateText writes (white space around it ignored); no value for anything else or
// for a day that does not exist.
std::optional<QDate> parseDateText(QStringView text);

} // namespace kiv
