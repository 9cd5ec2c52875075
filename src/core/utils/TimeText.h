#pragma once

#include "core/utils/IsoTime.h"

#include <QDateTime>
#include <QString>

namespace kiv {

// A time where a page gives no format of its own: local time as "2026-03-08 09:05:03.120",
// followed by three more digits when microseconds (0-999, below the millisecond) is not zero
// ("2026-03-08 09:05:03.120456"). Empty for an invalid time.
QString timeText(const QDateTime& time, int microseconds = 0);
QString timeText(const PreciseTime& time);

} // namespace kiv
