/*
 * Holds the wording of the requisitions page together with the object names by which its widgets
 * can be found. The constants are inline, so all units that include the header share one object of
 * each. Texts with %1 or %2 are templates to be completed with arg() before they are shown.
 */
#pragma once

#include <QString>

// The texts and object names of the purchase requisitions page, read by the page and its tests.
namespace kiv::purchase_requests {

inline const QString title = QStringLiteral("Purchase Requisitions");
inline const QString subtitle =
    QStringLiteral("Create, submit, and approve internal purchase demand.");
inline const QString newRequest = QStringLiteral("New Requisition");
// A location for goToLocation(), not a text the user sees.
inline const QString newRequestLocation = QStringLiteral("/procurement/new-request");
inline const QString loadFailedTitle = QStringLiteral("Purchase requisitions could not be loaded");
inline const QString openRequests = QStringLiteral("Open requests");
inline const QString awaitingApproval = QStringLiteral("Awaiting approval");
inline const QString readyToSource = QStringLiteral("Ready to source");
inline const QString emptyTitle = QStringLiteral("No purchase requisitions yet");
inline const QString emptyText =
    QStringLiteral("Create a requisition to start an approved purchasing workflow.");
inline const QString unknownProduct = QStringLiteral("Unknown");
// With "Soap" and 2 further lines this gives "Soap + 2 more".
inline const QString moreProducts = QStringLiteral("%1 + %2 more"); // name, further lines
// Takes a number already formatted: "12.50" becomes "$12.50".
inline const QString cost = QStringLiteral("$%1");

inline const QString submit = QStringLiteral("Submit");
inline const QString approve = QStringLiteral("Approve");
inline const QString reject = QStringLiteral("Reject");
inline const QString createOrder = QStringLiteral("Create PO");
// Not only a display text: it is passed as the reason with each rejection made on the page.
inline const QString rejectReason = QStringLiteral("Rejected during review");
inline const QString transitionFailed = QStringLiteral("Unable to update this requisition.");

inline const QString noSupplier =
    QStringLiteral("Add a supplier before creating a purchase order.");
// %1 is the requisition's number.
inline const QString dialogTitle = QStringLiteral("Create PO from %1");
inline const QString supplierLabel = QStringLiteral("Supplier*");
inline const QString cancel = QStringLiteral("Cancel");
inline const QString createDraft = QStringLiteral("Create Draft PO");
inline const QString noDefaultTerm =
    QStringLiteral("The supplier needs an active default payment term.");
// %1 is the number of the new order, not that of the requisition.
inline const QString orderCreated = QStringLiteral("%1 created as a draft.");
inline const QString orderFailed = QStringLiteral("Unable to create PO from this requisition.");
// Serves both as a message on the page, when an action is pressed, and as the failure text in the
// order dialog.
inline const QString storeChanged =
    QStringLiteral("The selected store changed; open the requisitions again.");

// Object names.
inline const QString page = QStringLiteral("PurchaseRequestsScreen");
// The names of the loading bar and the error strip are derived from this through ListPageNames, so
// changing it renames them too.
inline const QString prefix = QStringLiteral("purchaseRequests");
inline const QString newRequestButton = QStringLiteral("purchaseRequestsNewButton");
inline const QString table = QStringLiteral("purchaseRequestsTable");
inline const QString openTile = QStringLiteral("purchaseRequestsOpenTile");
inline const QString awaitingTile = QStringLiteral("purchaseRequestsAwaitingTile");
inline const QString readyTile = QStringLiteral("purchaseRequestsReadyTile");
inline const QString emptyView = QStringLiteral("purchaseRequestsEmpty");
inline const QString actionButton = QStringLiteral("purchaseRequestAction_%1"); // action key
inline const QString orderDialog = QStringLiteral("purchaseRequestOrderDialog");
inline const QString supplierBox = QStringLiteral("purchaseRequestOrderSupplier");

} // namespace kiv::purchase_requests
