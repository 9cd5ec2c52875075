/*
 * Works out which orders the page lists, as positions in the order list and not as copies. The
 * search texts are prepared once for a set of lists and then reused for each query, so typing
 * costs only substring tests. A selection is narrowed through the same positions, which are
 * meaningful only for the list they were computed from.
 */
#include "features/procurement/presentation/orders/PurchaseOrderListQuery.h"

#include "features/procurement/presentation/FirstNames.h"

#include <QHash>

namespace kiv {

namespace {

bool keepsReceivingState(ReceivingStateFilter filter, const QString& status) {
    switch (filter) {
    case ReceivingStateFilter::All:
        return true;
    case ReceivingStateFilter::NotReceived:
        return status == u"Sent";
    case ReceivingStateFilter::PartiallyReceived:
        return status == u"Partially Received";
    case ReceivingStateFilter::Complete:
        return status == u"Received";
    }
    return true;
}

// The filters narrow each other: an order has to pass each one that is set. Statuses {"Draft"}
// together with Complete therefore list nothing.
bool passesFilters(const PurchaseOrder& order, const PurchaseOrderFilters& filters) {
    if (!filters.statuses.isEmpty() && !filters.statuses.contains(order.status))
        return false;
    if (filters.supplierId && *filters.supplierId != order.supplierId)
        return false;
    // An order without a warehouse differs from any chosen one and drops out.
    if (filters.warehouseId && order.warehouseId != filters.warehouseId)
        return false;
    // The time of day is dropped, so an order expected on 5 March at 17:00 still passes an upper
    // bound of 5 March.
    const QDate expected = order.expectedDelivery.date();
    if (filters.expectedFrom && expected < *filters.expectedFrom)
        return false;
    if (filters.expectedTo && expected > *filters.expectedTo)
        return false;
    return keepsReceivingState(filters.receivingState, order.status);
}

} // namespace

bool isReceivingStatus(const QString& status) {
    return status == u"Sent" || status == u"Partially Received" || status == u"Received";
}

QStringList purchaseOrderSearchTexts(const QList<PurchaseOrder>& orders,
                                     const QList<Supplier>& suppliers,
                                     const QList<Product>& products) {
    const QHash<QString, QString> supplierNames = firstNamesById(suppliers);
    const QHash<QString, QString> productNames = firstNamesById(products);
    QStringList texts;
    texts.reserve(orders.size());
    QString text;
    for (const PurchaseOrder& order : orders) {
        text.clear();
        text += order.orderNumber;
        text += QLatin1Char(' ');
        // value() gives an empty string for an unknown id, so a missing supplier leaves two blanks
        // in a row and no error.
        text += supplierNames.value(order.supplierId);
        for (const PurchaseOrderItem& item : order.items) {
            text += QLatin1Char(' ');
            text += productNames.value(item.productId);
        }
        // Order "PO-7" from "North" with a "Bolt" line becomes "po-7 north bolt", so a search for
        // "7 north" matches across the two parts.
        texts.append(text.toLower());
    }
    return texts;
}

QList<int> matchingPurchaseOrders(const QList<PurchaseOrder>& orders,
                                  const QStringList& searchTexts, const PurchaseOrderQuery& query) {
    // Lower-cased like the texts it is compared with; a search of blanks alone becomes empty and
    // filters nothing.
    const QString needle = query.search.trimmed().toLower();
    QList<int> rows;
    rows.reserve(orders.size());
    for (int i = 0; i < int(orders.size()); ++i) {
        const PurchaseOrder& order = orders[i];
        if (query.receivingMode && !isReceivingStatus(order.status))
            continue;
        // An order without a text at its position cannot match a search, but is still listed when
        // there is none.
        if (!needle.isEmpty() && (i >= searchTexts.size() || !searchTexts[i].contains(needle)))
            continue;
        if (passesFilters(order, query.filters))
            rows.append(i);
    }
    return rows;
}

QStringList selectedMatchingIds(const QList<PurchaseOrder>& orders, const QList<int>& matching,
                                const QSet<QString>& selected) {
    QStringList ids;
    if (selected.isEmpty())
        return ids;
    // Walks the listed rows and not the set, because a QSet has no order to keep; positions
    // outside the list are skipped.
    for (int row : matching) {
        if (row >= 0 && row < orders.size() && selected.contains(orders[row].id))
            ids.append(orders[row].id);
    }
    return ids;
}

} // namespace kiv
