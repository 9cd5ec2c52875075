#pragma once

#include "features/inventory/presentation/cyclecount/CycleCountRules.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace kiv {
class FieldDialog;
}

namespace kiv::cyclecount {

// What "Save count" does with a valid count: the failure text to show in the dialog, which
// then stays open with the count as typed, or none when the count was kept.
using SaveCount = std::function<QCoro::Task<std::optional<QString>>(CountEntry entry)>;

// The count dialog of both tabs: "Count <product>", the counted quantity (prefilled with the
// previous count, focused, the hint line beneath it) and a note. A quantity that is not a
// number of 0 or more sends nothing and keeps the dialog open with a message.
FieldDialog* openCountDialog(QWidget* anyWidgetInWindow, const QString& productName,
                             const QString& hint, const std::optional<double>& previousCount,
                             const std::optional<QString>& previousNote, SaveCount save);

} // namespace kiv::cyclecount
