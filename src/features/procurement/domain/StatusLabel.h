#pragma once

#include <QString>

namespace kiv {

// A service status word as shown: split at every "_", the first letter of each non-empty
// piece upper-cased, the pieces joined by one blank ("partially_paid" -> "Partially Paid").
QString statusLabel(const QString& word);

} // namespace kiv
