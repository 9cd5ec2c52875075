/*
 * Keeps the wording the user reads apart from the names by which widgets are found. The outer
 * constants are visible texts, some with places such as %1 that QString::arg() fills; those in
 * names serve as object names. Some identifiers exist in both, such as returnsTab, quantity and
 * quarantineLocation, so the page's sources tell them apart with the aliases text and names. Being
 * inline, each constant is one object for the whole program, however many sources include the
 * header.
 */
#pragma once

#include <QString>

// The texts and object names of the returns, replenishment and quarantine page and its
// dialogs, read by the page and its tests alike.
namespace kiv::exceptionpage {

inline const QString title = QStringLiteral("Returns & Replenishment");
inline const QString subtitle = QStringLiteral(
    "Receive dispatched stock into quarantine, record its disposition, and create replenishment "
    "work.");
inline const QString returnsTab = QStringLiteral("Customer returns");
inline const QString quarantineTab = QStringLiteral("Quarantine");
inline const QString replenishmentTab = QStringLiteral("Replenishment");

// Shown as a plain notice, not as a failure, when no dispatch has the dispatched status; a list
// with no dispatches at all reads the same.
inline const QString noEligibleDispatches =
    QStringLiteral("No dispatched work is currently eligible for return.");
// Stands in an opened card in place of the lines and their buttons.
inline const QString noDispatchItems = QStringLiteral("This dispatch lists no items.");
// %1 takes text already formatted by decimalText(), not a number, so the digits are the same as in
// the dialog's prefilled quantity.
inline const QString dispatchedQuantity = QStringLiteral("Dispatched quantity: %1");
inline const QString receiveReturn = QStringLiteral("Receive return");
inline const QString receiveTitle = QStringLiteral("Receive customer return");
inline const QString quarantineLocation = QStringLiteral("Quarantine location");
inline const QString quantity = QStringLiteral("Quantity");
inline const QString returnReason = QStringLiteral("Return reason");
// The field's text goes through splitSerialIds() before it is sent, so the separator named here
// has to agree with that function.
inline const QString serialIds = QStringLiteral("Original serial IDs (comma separated)");
inline const QString serialNote =
    QStringLiteral("For serial-tracked stock, enter one UUID per returned unit.");
inline const QString cancel = QStringLiteral("Cancel");
inline const QString receiveConfirm = QStringLiteral("Receive into quarantine");
// The first of three messages that send() hands to outcomeText(): received, queued, and queued
// with the result unknown. This is the one that states as a fact that the stock came in, so the
// three must stay distinct.
inline const QString returnReceived =
    QStringLiteral("Return received into unavailable quarantine.");
inline const QString returnQueued =
    QStringLiteral("Return exception draft queued. Stock was not received.");
// The careful wording agrees with send(), which refreshes the quarantine list for this outcome as
// well, since the goods may already be there.
inline const QString returnQueuedUnconfirmed = QStringLiteral(
    "Return exception draft queued. The return may already be received; the replay will "
    "reconcile it.");

inline const QString noQuarantine = QStringLiteral("No stock is awaiting quarantine inspection.");
inline const QString variantTitle = QStringLiteral("Variant %1");
// Two places to fill. Passing both values in one arg() call keeps a percent sign with a digit
// inside the first value from being taken for a place.
inline const QString quarantineSubtitle = QStringLiteral("%1 unavailable · %2");
inline const QString quarantineActions = QStringLiteral("Quarantine actions");
// The dialog title does not use this text or the two below: dispositionTitle() builds it from the
// action's word, so Restock gives "Confirm restock" and not "Confirm restock as available".
inline const QString restock = QStringLiteral("Restock as available");
inline const QString returnToSupplier = QStringLiteral("Return to supplier");
inline const QString writeOff = QStringLiteral("Write off");
// The place is filled by dispositionTitle() with a lower-case word, which is why it stands after
// "Confirm" and not at the start.
inline const QString confirmTitle = QStringLiteral("Confirm %1");
inline const QString stockLocation = QStringLiteral("Available stock location");
inline const QString requiredReason = QStringLiteral("Required reason");
inline const QString confirm = QStringLiteral("Confirm");
// The disposition messages follow the pattern of the return messages: submitted, queued, and
// queued with the result unknown. Even this first one claims no change of stock, because what was
// sent is a request for approval.
inline const QString dispositionSubmitted =
    QStringLiteral("Disposition submitted for approval. Quarantine custody has not changed.");
inline const QString dispositionQueued =
    QStringLiteral("Disposition draft queued. Stock was not changed.");
inline const QString dispositionQueuedUnconfirmed = QStringLiteral(
    "Disposition draft queued. The request may already be filed; the replay will reconcile it.");

inline const QString purchaseTitle = QStringLiteral("Create purchase replenishment");
inline const QString purchaseText = QStringLiteral(
    "Creates a linked draft purchase requisition. Completion follows the requisition, order, and "
    "receipt lifecycle.");
inline const QString variantId = QStringLiteral("Product variant ID");
inline const QString shortage = QStringLiteral("Shortage quantity");
inline const QString createPurchase = QStringLiteral("Create purchase request");
inline const QString purchaseCreated = QStringLiteral("Purchase request %1 created.");
inline const QString transferTitle = QStringLiteral("Internal transfer replenishment");
inline const QString transferText = QStringLiteral(
    "Creates protected transfer work, then executes it atomically or records a reasoned "
    "cancellation.");
inline const QString createTransfer = QStringLiteral("Create internal transfer work");
inline const QString transferDialogTitle = QStringLiteral("Internal replenishment transfer");
inline const QString sourceLocation = QStringLiteral("Source location");
inline const QString targetLocation = QStringLiteral("Target location");
inline const QString afterCreation = QStringLiteral("After creation");
inline const QString executeNow = QStringLiteral("Execute now");
inline const QString cancelWithEvidence = QStringLiteral("Cancel with evidence");
inline const QString cancellationReason = QStringLiteral("Cancellation reason");
inline const QString close = QStringLiteral("Close");
inline const QString createTransferConfirm = QStringLiteral("Create transfer work");
// This text and the next differ just in how the work ended. Both need their %1: arg() on a text
// without a place prints a warning and leaves the value out.
inline const QString transferCompleted = QStringLiteral("Transfer work %1 completed.");
inline const QString transferCancelled = QStringLiteral("Transfer work %1 cancelled.");
// The service named no transfer task: there is nothing to execute or cancel.
inline const QString transferWithoutTask =
    QStringLiteral("Transfer work %1 was created, but the service named no transfer task to act "
                   "on.");

namespace names {
inline const QString page = QStringLiteral("InventoryExceptionScreen");
inline const QString tabs = QStringLiteral("exceptionTabs");
// Inside this namespace the identifier hides the visible text of the same name outside it. The
// screen passes both to the tab bar, the text as the label and this one as the name.
inline const QString returnsTab = QStringLiteral("returnsTab");
inline const QString quarantineTab = QStringLiteral("quarantineTab");
inline const QString replenishmentTab = QStringLiteral("replenishmentTab");
// makeTabStates() puts this name on the spinner page and the next on the notice label, while the
// third goes to the card list, so each look of the tab can be found by itself.
inline const QString returnsLoading = QStringLiteral("returnsLoading");
inline const QString returnsEmpty = QStringLiteral("returnsEmpty");
inline const QString returnsList = QStringLiteral("returnsList");
// Each dispatch card bears this same name, so findChild() gives one of them and findChildren() is
// needed to reach the rest.
inline const QString dispatchCard = QStringLiteral("returnDispatchCard");
// Repeated on each line of an opened card. A card that was never opened has no such button yet,
// because its lines are made at the first opening.
inline const QString receiveButton = QStringLiteral("receiveReturnButton");
inline const QString receiveDialog = QStringLiteral("receiveReturnDialog");
inline const QString quarantineLocation = QStringLiteral("returnQuarantineLocation");
// The value says which dialog the field belongs to, although the identifier does not;
// transferQuantity below is a different name.
inline const QString quantity = QStringLiteral("returnQuantity");
inline const QString reason = QStringLiteral("returnReason");
inline const QString serials = QStringLiteral("returnSerials");
inline const QString quarantineLoading = QStringLiteral("quarantineLoading");
inline const QString quarantineError = QStringLiteral("quarantineError");
inline const QString quarantineEmpty = QStringLiteral("quarantineEmpty");
inline const QString quarantineList = QStringLiteral("quarantineList");
inline const QString quarantineCard = QStringLiteral("quarantineCard");
inline const QString quarantineMenu = QStringLiteral("quarantineMenuButton");
inline const QString dispositionDialog = QStringLiteral("dispositionDialog");
inline const QString stockLocation = QStringLiteral("dispositionLocation");
inline const QString dispositionReason = QStringLiteral("dispositionReason");
inline const QString purchaseVariant = QStringLiteral("purchaseVariantId");
inline const QString purchaseShortage = QStringLiteral("purchaseShortage");
inline const QString createPurchase = QStringLiteral("createPurchaseButton");
inline const QString createTransfer = QStringLiteral("createTransferButton");
inline const QString transferDialog = QStringLiteral("transferDialog");
inline const QString transferVariant = QStringLiteral("transferVariantId");
inline const QString transferQuantity = QStringLiteral("transferQuantity");
inline const QString sourceLocation = QStringLiteral("transferSource");
inline const QString targetLocation = QStringLiteral("transferTarget");
inline const QString afterCreation = QStringLiteral("transferAfterCreation");
inline const QString cancellationReason = QStringLiteral("transferCancellationReason");
// Names no particular dialog, so a search for this button or the next should start from the dialog
// that is meant.
inline const QString dialogConfirm = QStringLiteral("exceptionDialogConfirm");
inline const QString dialogCancel = QStringLiteral("exceptionDialogCancel");
} // namespace names

} // namespace kiv::exceptionpage
