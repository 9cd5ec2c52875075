/*
 * Counts the filters in force and supplies the fixed type and status labels the drawer offers.
 */
#include "features/warehouse/presentation/locations/LocationFilters.h"

namespace kiv {

// Every ticked label counts by itself: two types, one status and a specific warehouse make 4.
int LocationFilters::activeCount() const {
    return int(types.size()) + int(statuses.size()) + (warehouseId != allWarehouses ? 1 : 0);
}

// Built on the first call and then shared, so the returned reference stays valid.
const QStringList& binTypeLabels() {
    static const QStringList labels{QStringLiteral("Storage"),    QStringLiteral("Pick Face"),
                                    QStringLiteral("Reserve"),    QStringLiteral("Receiving"),
                                    QStringLiteral("Dispatch"),   QStringLiteral("Returns"),
                                    QStringLiteral("Quarantine"), QStringLiteral("Staging")};
    return labels;
}

const QStringList& binStatusLabels() {
    static const QStringList labels{QStringLiteral("Active"), QStringLiteral("Blocked"),
                                    QStringLiteral("Maintenance"), QStringLiteral("Restricted")};
    return labels;
}

} // namespace kiv
