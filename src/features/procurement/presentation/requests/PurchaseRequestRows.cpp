/*
 * Holds the rules that turn purchase requests into what the page shows and offers. The status text
 * drives the counts, the possible actions and the colour, while the text functions combine a
 * request's first product with its additional lines. purchaseRequestRows() joins the list with the
 * product names and the ids in transition, and orderFromRequest() builds a draft order from a
 * request. The functions work on their arguments alone and store nothing.
 */
#include "features/procurement/presentation/requests/PurchaseRequestRows.h"

#include "core/theme/StatusPalette.h"
#include "features/procurement/presentation/requests/PurchaseRequestsTexts.h"
#include "features/procurement/utils/DraftLineRules.h"

#include <QSet>

#include <cmath>

namespace kiv {

namespace requestTexts = purchase_requests;

namespace {

// Compared exactly, including case and spaces: a status spelled otherwise gets no actions and the
// red colour. The draft word also becomes the status of a new order.
const QString draftWord = QStringLiteral("Draft");
const QString pendingWord = QStringLiteral("Pending Approval");
const QString approvedWord = QStringLiteral("Approved");

} // namespace

// The counts overlap. Draft, Pending Approval, Approved and Sourced together give open 3, awaiting
// 1 and ready 1.
PurchaseRequestCounts countPurchaseRequests(const QList<PurchaseRequest>& requests) {
    PurchaseRequestCounts counts;
    for (const PurchaseRequest& request : requests) {
        const QString& status = request.status;
        // Open is defined by exclusion, so a status not known here counts as open.
        if (status != u"Sourced" && status != u"Rejected")
            ++counts.open;
        if (status == pendingWord)
            ++counts.awaiting;
        if (status == approvedWord)
            ++counts.ready;
    }
    return counts;
}

QList<PurchaseRequestAction> purchaseRequestActions(const QString& status) {
    if (status == draftWord)
        return {PurchaseRequestAction::Submit};
    if (status == pendingWord)
        return {PurchaseRequestAction::Approve, PurchaseRequestAction::Reject};
    if (status == approvedWord)
        return {PurchaseRequestAction::CreateOrder};
    // Sourced, Rejected and unknown statuses offer nothing further.
    return {};
}

QString purchaseRequestActionLabel(PurchaseRequestAction action) {
    switch (action) {
    case PurchaseRequestAction::Submit:
        return requestTexts::submit;
    case PurchaseRequestAction::Approve:
        return requestTexts::approve;
    case PurchaseRequestAction::Reject:
        return requestTexts::reject;
    case PurchaseRequestAction::CreateOrder:
        return requestTexts::createOrder;
    }
    // Reached just for a value outside the enum. With no default case, a compiler can warn when a
    // new action is left out of the switch.
    return {};
}

// Fixed keys for object names, kept apart from the labels so that rewording a button leaves them
// alone.
QString purchaseRequestActionKey(PurchaseRequestAction action) {
    switch (action) {
    case PurchaseRequestAction::Submit:
        return QStringLiteral("submit");
    case PurchaseRequestAction::Approve:
        return QStringLiteral("approve");
    case PurchaseRequestAction::Reject:
        return QStringLiteral("reject");
    case PurchaseRequestAction::CreateOrder:
        return QStringLiteral("createOrder");
    }
    return {};
}

QColor purchaseRequestStatusColor(const QString& status) {
    if (status == draftWord)
        return StatusPalette::amber();
    if (status == pendingWord)
        return StatusPalette::blue();
    if (status == approvedWord)
        return StatusPalette::green();
    // The fallback for whatever is not named above, so Sourced is red as well as Rejected.
    return StatusPalette::red();
}

QString purchaseRequestProductText(const PurchaseRequest& request,
                                   const QHash<QString, QString>& names) {
    // An id missing from the map gives the unknown-product text, not an empty cell.
    const QString name = names.value(request.productId, requestTexts::unknownProduct);
    const qsizetype further = request.additionalLines.size();
    // A request with two additional lines shows the first product's name and the number 2. Lines
    // are counted, not distinct products.
    return further > 0 ? requestTexts::moreProducts.arg(name, QString::number(further)) : name;
}

QString purchaseRequestQuantityText(const PurchaseRequest& request) {
    double quantity = request.quantity;
    for (const PurchaseRequestLine& line : request.additionalLines)
        quantity += line.quantity;
    // Rounded after adding: 1.4 and 1.4 make 2.8 and show as 3, whereas rounding them singly would
    // show 2. Halves go away from zero.
    return QString::number(std::round(quantity), 'f', 0);
}

QString purchaseRequestCostText(const PurchaseRequest& request) {
    return requestTexts::cost.arg(request.totalEstimatedCost().centsText());
}

QList<PurchaseRequestRow> purchaseRequestRows(const QList<PurchaseRequest>& requests,
                                              const ProductNames& names,
                                              const QSet<QString>& busyIds) {
    QList<PurchaseRequestRow> rows;
    rows.reserve(requests.size());
    // A row gets the list and its own index, so rows follow the order of the requests.
    for (qsizetype i = 0; i < requests.size(); ++i)
        rows.append(
            {requests, i, names, !busyIds.isEmpty() && busyIds.contains(requests.at(i).id)});
    return rows;
}

std::optional<PurchaseOrder> orderFromRequest(const PurchaseRequest& request,
                                              const Supplier& supplier, qint64 epochMs, int year) {
    // An order needs payment terms, and they come from the supplier; without a default the caller
    // gets nullopt and no order.
    if (!supplier.defaultPaymentTermId)
        return std::nullopt;
    PurchaseOrder order;
    // The id and the order number both derive from epochMs, so two orders need different times to
    // be told apart.
    order.id = QStringLiteral("po-%1").arg(epochMs);
    order.orderNumber = draftOrderNumber(epochMs, year);
    order.supplierId = supplier.id;
    for (const PurchaseRequestLine& line : request.items()) {
        PurchaseOrderItem item;
        item.productId = line.productId;
        item.quantity = line.quantity;
        // The estimate of the request becomes the unit cost of the order line.
        item.unitCost = line.estimatedUnitCost;
        order.items.append(item);
    }
    order.status = draftWord;
    order.expectedDelivery = request.requiredBy;
    order.currencyCode = QStringLiteral("USD");
    order.paymentTermId = supplier.defaultPaymentTermId;
    // Without notes the text would end in a space after the full stop, which trimmed() removes.
    // Both markers are filled in one pass, so a %1 within the notes stays as written.
    order.notes = QStringLiteral("Created from %1. %2")
                      .arg(request.requestNumber, request.notes.value_or(QString()))
                      .trimmed();
    // Keeps the link back to the request the order came from.
    order.sourceRequestId = request.id;
    return order;
}

} // namespace kiv
