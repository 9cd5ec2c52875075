#pragma once

#include "features/procurement/domain/PurchaseOrder.h"
#include "features/procurement/domain/PurchaseRequest.h"
#include "features/procurement/domain/Supplier.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>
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

// Product names by id, shared by every row of one list.
using ProductNames = std::shared_ptr<const QHash<QString, QString>>;

// One row of the table: a place in the shared list, so thousands of rows copy nothing; its
// texts are made when the row is drawn.
struct PurchaseRequestRow {
    QList<PurchaseRequest> list;
    qsizetype index = 0;
    ProductNames names;
    bool busy = false; // a transition of it is under way

    const PurchaseRequest& request() const { return list.at(index); }
};

// The first line's product name ("Unknown" when the catalog lacks it), with "+ n more" for
// further lines.
QString purchaseRequestProductText(const PurchaseRequest& request,
                                   const QHash<QString, QString>& names);
// The sum of the lines' quantities, rounded half away from zero.
QString purchaseRequestQuantityText(const PurchaseRequest& request);
// "$" and the estimated total with two decimals.
QString purchaseRequestCostText(const PurchaseRequest& request);

PurchaseRequestCounts countPurchaseRequests(const QList<PurchaseRequest>& requests);

// The actions of a status word, compared exactly; none for any other word.
QList<PurchaseRequestAction> purchaseRequestActions(const QString& status);
QString purchaseRequestActionLabel(PurchaseRequestAction action);
// The key of an action in object names: "submit", "approve", "reject", "createOrder".
QString purchaseRequestActionKey(PurchaseRequestAction action);
QColor purchaseRequestStatusColor(const QString& status);

// The rows in the requisitions' order; productNames by product id.
QList<PurchaseRequestRow> purchaseRequestRows(const QList<PurchaseRequest>& requests,
                                              const ProductNames& names,
                                              const QSet<QString>& busyIds);

// The draft order of an approved requisition for a supplier; none when the supplier has no
// default payment term.
std::optional<PurchaseOrder> orderFromRequest(const PurchaseRequest& request,
                                              const Supplier& supplier, qint64 epochMs, int year);

} // namespace kiv
