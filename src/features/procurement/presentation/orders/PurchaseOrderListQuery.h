#pragma once

#include "features/catalog/domain/Product.h"
#include "features/procurement/domain/PurchaseOrder.h"
#include "features/procurement/domain/Supplier.h"
#include "features/procurement/presentation/orders/PurchaseOrderFilters.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace kiv {

// What the orders page lists: its mode, the search text as typed and the applied filters.
struct PurchaseOrderQuery {
    bool receivingMode = false; // only orders being or already received
    QString search = {};
    PurchaseOrderFilters filters = {};

    bool operator==(const PurchaseOrderQuery&) const = default;
};

// "Sent", "Partially Received" and "Received": the orders of the receiving queue.
bool isReceivingStatus(const QString& status);

// The lower-cased search text of each order: its number, its supplier's name and its
// products' names (one per line, empty when unknown), joined by blanks. SKUs are not in it.
QStringList purchaseOrderSearchTexts(const QList<PurchaseOrder>& orders,
                                     const QList<Supplier>& suppliers,
                                     const QList<Product>& products);

// The positions in orders of the rows listed, in the service's order. searchTexts runs
// parallel to orders (purchaseOrderSearchTexts).
QList<int> matchingPurchaseOrders(const QList<PurchaseOrder>& orders,
                                  const QStringList& searchTexts, const PurchaseOrderQuery& query);

// The ids of the listed orders (matching) that are selected, in list order: what a bulk
// action acts on. Selected orders the search or the filters hide are left out.
QStringList selectedMatchingIds(const QList<PurchaseOrder>& orders, const QList<int>& matching,
                                const QSet<QString>& selected);

} // namespace kiv
