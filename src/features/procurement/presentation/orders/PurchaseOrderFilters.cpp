/*
 * Supplies the texts and the active count behind the orders page's filters, without any state
 * beyond the filter value itself.
 */
#include "features/procurement/presentation/orders/PurchaseOrderFilters.h"

namespace kiv {

QString receivingStateFilterLabel(ReceivingStateFilter filter) {
    switch (filter) {
    case ReceivingStateFilter::All:
        return QStringLiteral("All");
    case ReceivingStateFilter::NotReceived:
        return QStringLiteral("Not received");
    case ReceivingStateFilter::PartiallyReceived:
        return QStringLiteral("Partially received");
    case ReceivingStateFilter::Complete:
        return QStringLiteral("Complete");
    }
    return {};
}

// The words must match the order's status exactly, since the filter looks them up as they stand;
// the drawer also names and pairs its check boxes by their position here.
QStringList purchaseOrderStatuses() {
    return {QStringLiteral("Draft"),
            QStringLiteral("Pending Approval"),
            QStringLiteral("Approved"),
            QStringLiteral("Sent"),
            QStringLiteral("Partially Received"),
            QStringLiteral("Received"),
            QStringLiteral("Cancelled")};
}

// Two statuses, a supplier and both dates give 2 + 1 + 0 + 0 + 1 = 4.
int PurchaseOrderFilters::activeCount() const {
    return int(statuses.size()) + (supplierId ? 1 : 0) + (warehouseId ? 1 : 0) +
           (receivingState != ReceivingStateFilter::All ? 1 : 0) +
           (expectedFrom || expectedTo ? 1 : 0);
}

} // namespace kiv
