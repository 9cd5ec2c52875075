/*
 * Holds the fixed wording and widget names as constants, so that code showing a text or naming a
 * widget and code looking for it use the same string. Being inline, each constant is one object
 * shared by the files that include the header, and QStringLiteral lays its characters out at
 * compile time. Entries containing %1 are patterns: the caller fills them with arg(), which
 * returns a new string and leaves the constant as it was.
 */
#pragma once

#include <QString>

// The texts and object names of the purchase orders page and its receiving dialog, read by
// the page and its tests alike.
namespace kiv::purchase_orders {

inline const QString title = QStringLiteral("Purchase Orders");
inline const QString subtitle =
    QStringLiteral("Create, approve, send, and receive supplier orders.");
inline const QString newOrder = QStringLiteral("New PO");
inline const QString newOrderPath = QStringLiteral("/procurement/new-order");
inline const QString loadFailedTitle = QStringLiteral("Purchase orders could not be loaded");
inline const QString retry = QStringLiteral("Retry");
inline const QString searchHint = QStringLiteral("Search PO, supplier, product or SKU");
inline const QString bulkTooltip = QStringLiteral("Bulk actions");
inline const QString selectedCount = QStringLiteral("%1 selected");
inline const QString emptyText = QStringLiteral("No purchase orders match.");
inline const QString filtersTitle = QStringLiteral("Filters");
inline const QString allSuppliers = QStringLiteral("All suppliers");
inline const QString allWarehouses = QStringLiteral("All warehouses");
inline const QString expectedFrom = QStringLiteral("Expected from");
inline const QString expectedTo = QStringLiteral("Expected to");

inline const QString orderUpdated = QStringLiteral("PO %1 updated.");
inline const QString actionRefused = QStringLiteral("This action is not available.");
// Kept apart from the counted pattern below, which for a count of 1 would read "1 purchase orders
// updated."
inline const QString oneOrderUpdated = QStringLiteral("1 purchase order updated.");
inline const QString ordersUpdated = QStringLiteral("%1 purchase orders updated.");
inline const QString ordersNoun = QStringLiteral("purchase orders");
inline const QString noneEligible =
    QStringLiteral("No selected orders were eligible for this action.");

inline const QString receiveTitle = QStringLiteral("Receive Stock");
inline const QString targetWarehouse = QStringLiteral("Target warehouse");
// Serves twice in a receiving line: painted as the caption above the bin box and set as the box's
// accessible name, so a rewording changes both. The two rejection texts below work the same way.
// The caption's room is measured once per distinct text and reused for later lines.
inline const QString targetBin = QStringLiteral("Target bin");
inline const QString rejectedQuantity = QStringLiteral("Rejected / damaged qty");
inline const QString rejectionReason = QStringLiteral("Rejection reason");
// Stands in for the product name in a line's label when the order item's product id has no entry
// in the names given to the dialog.
inline const QString unknownProduct = QStringLiteral("Unknown");
inline const QString cancel = QStringLiteral("Cancel");
inline const QString postReceipt = QStringLiteral("Post receipt");
inline const QString noWarehouse = QStringLiteral("Add a warehouse before receiving stock.");
inline const QString loadingWarehouses =
    QStringLiteral("Loading the warehouses; the receipt opens once they are here.");
inline const QString receiptPosted = QStringLiteral("Goods receipt posted successfully.");
// Shown as a warning, yet the dialog still closes as finished, just as after a posted receipt. The
// same holds for the unconfirmed variant below.
inline const QString draftQueued =
    QStringLiteral("Receiving draft queued. Inventory was not posted.");
inline const QString draftQueuedUnconfirmed = QStringLiteral(
    "Receiving draft queued. The receipt may already be posted; the replay will reconcile it.");
// Shown when posting reports failure or throws. The dialog stays open with its fields enabled
// again, so the entries are kept for another try.
inline const QString receiptFailed =
    QStringLiteral("Unable to post receipt. Verify outstanding quantities and active bins.");

// Object names.
inline const QString page = QStringLiteral("PurchaseOrdersScreen");
inline const QString prefix = QStringLiteral("purchaseOrders");
inline const QString newOrderButton = QStringLiteral("purchaseOrdersNewButton");
inline const QString searchField = QStringLiteral("purchaseOrdersSearch");
inline const QString filterButton = QStringLiteral("purchaseOrdersFilterButton");
inline const QString bulkTrigger = QStringLiteral("purchaseOrdersBulkActions");
inline const QString table = QStringLiteral("purchaseOrdersTable");
inline const QString loadErrorCard = QStringLiteral("purchaseOrdersLoadError");
inline const QString loadingBar = QStringLiteral("purchaseOrdersLoadingBar");
inline const QString filterDrawer = QStringLiteral("purchaseOrdersFilterDrawer");
inline const QString statusBox = QStringLiteral("purchaseOrdersStatus_%1"); // index of the word
inline const QString supplierChoice = QStringLiteral("purchaseOrdersSupplierFilter");
inline const QString warehouseChoice = QStringLiteral("purchaseOrdersWarehouseFilter");
inline const QString receivingChoice = QStringLiteral("purchaseOrdersReceivingFilter");
inline const QString fromDate = QStringLiteral("purchaseOrdersExpectedFrom");
inline const QString toDate = QStringLiteral("purchaseOrdersExpectedTo");
inline const QString receiveDialog = QStringLiteral("receiveStockDialog");
inline const QString warehouseField = QStringLiteral("receiveWarehouse");
// Counted from 0, so the third order line's field is "receiveAccepted_2". Lines are built in
// batches, and a later line's field cannot be found by name until its batch exists. The bin,
// rejected and reason names below take the same index.
inline const QString acceptedField = QStringLiteral("receiveAccepted_%1"); // line index
inline const QString binField = QStringLiteral("receiveBin_%1");
inline const QString rejectedField = QStringLiteral("receiveRejected_%1");
inline const QString reasonField = QStringLiteral("receiveReason_%1");
inline const QString postButton = QStringLiteral("receivePostButton");
inline const QString cancelButton = QStringLiteral("receiveCancelButton");

} // namespace kiv::purchase_orders
