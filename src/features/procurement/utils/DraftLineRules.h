#pragma once

#include "core/utils/Money.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace kiv {

// The rules the order and requisition forms share for their lines and numbers.

// A line field's text as a number: blanks around it are allowed; nothing for any other text
// and for a value that is not finite.
std::optional<double> readDraftDecimal(const QString& text);

// The checks of line fields; an empty message passes.
QString positiveCheck(const QString& text);    // a number above 0
QString nonNegativeCheck(const QString& text); // a number of 0 or more
QString requiredCheck(const QString& text);    // anything but blanks

// Quantity times unit cost, exactly, each counted as 0 when it does not read.
Money draftLineTotal(const QString& quantity, const QString& unitCost);

// "PO-", the year, "-" and the epoch milliseconds' digits from the ninth on. Not unique: the
// service's answer decides.
QString draftOrderNumber(qint64 epochMs, int year);

} // namespace kiv
