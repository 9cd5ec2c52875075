#pragma once

#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace kiv {

// The RECEIVING STATE choice of the orders page; each but All keeps one status.
enum class ReceivingStateFilter { All, NotReceived, PartiallyReceived, Complete };

inline constexpr ReceivingStateFilter allReceivingStateFilters[] = {
    ReceivingStateFilter::All, ReceivingStateFilter::NotReceived,
    ReceivingStateFilter::PartiallyReceived, ReceivingStateFilter::Complete};

// "All", "Not received", "Partially received", "Complete".
QString receivingStateFilterLabel(ReceivingStateFilter filter);

// The seven status words of purchase orders, in their workflow order.
QStringList purchaseOrderStatuses();

// The filters of the orders page, an immutable value: applied on the page and edited as a
// draft in the filter drawer.
struct PurchaseOrderFilters {
    QSet<QString> statuses = {};             // empty: every status
    std::optional<QString> supplierId = {};  // none: every supplier
    std::optional<QString> warehouseId = {}; // none: every warehouse
    ReceivingStateFilter receivingState = ReceivingStateFilter::All;
    std::optional<QDate> expectedFrom = {}; // both bounds inclusive, compared as dates
    std::optional<QDate> expectedTo = {};

    // The count on the filter button: each status, then one each for a supplier, a warehouse,
    // a receiving state other than All, and the delivery bounds (one for either or both).
    int activeCount() const;

    bool operator==(const PurchaseOrderFilters&) const = default;
};

} // namespace kiv
