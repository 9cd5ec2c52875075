#pragma once

#include "features/procurement/domain/PurchaseOrder.h"
#include "features/procurement/domain/PurchaseRequest.h"
#include "features/procurement/domain/Supplier.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace kiv {

// What a requisition's status lets the user do.
enum class PurchaseRequestAction { Submit, Approve, Reject, CreateOrder };

// The three metric cards' figures.
struct PurchaseRequestCounts {
    int open = 0;     // every status but "Sourced" and "Rejected"
    int awaiting = 0; // "Pending Approval"
    int ready = 0;    // "Approved"

    bool operator==(const PurchaseRequestCounts&) const = default;
};

// One row of the table.
struct PurchaseRequestRow {
    PurchaseRequest request;
    QString product;   // the first line's product name, "+ n more" for further lines
    QString quantity;  // the sum of the lines' quantities, rounded half away from zero
    QString cost;      // "$" and the estimated total with two decimals
    bool busy = false; // a transition of it is under way
};

PurchaseRequestCounts countPurchaseRequests(const QList<PurchaseRequest>& requests);

// The actions of a status word, compared exactly; none for any other word.
QList<PurchaseRequestAction> purchaseRequestActions(const QString& status);
QString purchaseRequestActionLabel(PurchaseRequestAction action);
// The key of an action in object names: "submit", "approve", "reject", "createOrder".
QString purchaseRequestActionKey(PurchaseRequestAction action);
QColor purchaseRequestStatusColor(const QString& status);

// The rows in the requisitions' order; productNames by product id.
QList<PurchaseRequestRow> purchaseRequestRows(const QList<PurchaseRequest>& requests,
                                              const QHash<QString, QString>& productNames,
                                              const QSet<QString>& busyIds);

// The draft order of an approved requisition for a supplier; none when the supplier has no
// default payment term.
std::optional<PurchaseOrder> orderFromRequest(const PurchaseRequest& request,
                                              const Supplier& supplier, qint64 epochMs, int year);

} // namespace kiv
