#pragma once

#include "core/widgets/TableCell.h"

#include <QString>

namespace kiv {

// Active entries first, then by name in plain character-code order (no locale, no case
// folding): the order of the brand and category lists.
bool activeFirstByName(bool leftActive, const QString& leftName, bool rightActive,
                       const QString& rightName);

// The "ACTIVE" / "INACTIVE" pill of a status column.
TableCell activeStatusCell(bool active);

} // namespace kiv
