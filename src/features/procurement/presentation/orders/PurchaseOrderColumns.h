#pragma once

#include "core/widgets/StickyTableColumn.h"
#include "features/procurement/domain/PurchaseOrder.h"
#include "features/procurement/presentation/orders/PurchaseOrderActions.h"

#include <QColor>
#include <QList>
#include <QString>

#include <functional>

namespace kiv {

// One row of the orders table: the order and what the page looked up for it.
struct PurchaseOrderRow {
    PurchaseOrder order = {};
    QString supplierName = {}; // empty when the supplier is not listed
    bool busy = false;         // a change of this order is on its way
    bool operator==(const PurchaseOrderRow&) const = default;
};

// The chip colour of an order's status word, compared exactly; red for an unknown word.
QColor purchaseOrderStatusColor(const QString& status);

// "USD 1,234.50" without grouping: the currency, a blank and the total with two decimals.
QString purchaseOrderTotalText(const PurchaseOrder& order);

using PurchaseOrderActionHandler = std::function<void(const PurchaseOrder&, PurchaseOrderAction)>;

// Purchase Order, Supplier, Expected, Status, Total and Actions (the row menu of the status).
QList<StickyTableColumn<PurchaseOrderRow>>
purchaseOrderColumns(bool receivingMode, PurchaseOrderActionHandler onAction);

} // namespace kiv
