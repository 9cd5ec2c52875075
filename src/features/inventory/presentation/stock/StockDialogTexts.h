/*
 * Holds the wording and the widget names for two dialogs, the stock adjustment and the transfer
 * between warehouses. Both namespaces list the adjustment first and the transfer after it. Several
 * identifiers, such as adjust and transfer, stand for a button's caption in one namespace and for
 * its object name in the other, so the namespace has to be given with care.
 */
#pragma once

#include <QString>

namespace kiv::stockdialog {

// What the adjustment and transfer dialogs of the stock pages show and say.
namespace text {
inline const QString adjustmentTitle = QStringLiteral("Add Manual Stock Adjustment");
inline const QString productField = QStringLiteral("Select Product");
inline const QString warehouseField = QStringLiteral("Select Warehouse");
// The examples in the label show that the amount is signed: -5 takes stock away and 10 adds to it.
// That is why the message further down rejects only zero, not negative numbers.
inline const QString amountField = QStringLiteral("Adjustment Amount (e.g. -5, 10)*");
inline const QString reasonField = QStringLiteral("Reason / Notes*");
inline const QString fieldRequired = QStringLiteral("Field required");
inline const QString cancel = QStringLiteral("Cancel");
inline const QString adjust = QStringLiteral("Adjust Stock");
inline const QString nonZeroAmount = QStringLiteral("Enter a non-zero adjustment amount.");
// Three outcomes that must stay distinct for the user. A submitted adjustment waits for approval,
// so unchanged stock figures are expected. A queued draft has posted nothing to the inventory. In
// the unconfirmed case the request may have been filed already, so the text must not invite the
// user to enter it again.
inline const QString submitted =
    QStringLiteral("Stock adjustment submitted for approval. Stock has not changed yet.");
inline const QString draftQueued =
    QStringLiteral("Adjustment draft queued. Inventory was not posted.");
inline const QString draftQueuedUnconfirmed = QStringLiteral(
    "Adjustment draft queued. The request may already be filed; the replay will reconcile it.");
inline const QString needProductAndWarehouse =
    QStringLiteral("Create a product and warehouse before adjusting stock.");

inline const QString transferTitle = QStringLiteral("Execute Inter-Warehouse Transfer");
inline const QString sourceField = QStringLiteral("Source Warehouse");
inline const QString destinationField = QStringLiteral("Destination Warehouse");
inline const QString quantityField = QStringLiteral("Quantity to Transfer*");
inline const QString notesField = QStringLiteral("Logistics Notes");
inline const QString transfer = QStringLiteral("Transfer Stock");
inline const QString defaultNotes = QStringLiteral("Inter-warehouse rebalance");
// Unlike an adjustment, a transfer has no sign: the direction comes from the source and
// destination fields, so the quantity has to be above zero.
inline const QString positiveQuantity = QStringLiteral("Enter a positive transfer quantity.");
inline const QString transferred = QStringLiteral("Stock transfer completed.");
// A transfer needs a source and a different destination, hence two warehouses where an adjustment
// needs one.
inline const QString needProductAndTwoWarehouses =
    QStringLiteral("Create a product and at least two warehouses before transferring stock.");
} // namespace text

namespace name {
// Object names for finding the dialogs and their fields. They are separate from the captions
// above, so rewording a label leaves them alone.
inline const QString adjustmentDialog = QStringLiteral("adjustmentDialog");
inline const QString adjustmentProduct = QStringLiteral("adjustmentProduct");
inline const QString adjustmentWarehouse = QStringLiteral("adjustmentWarehouse");
inline const QString amount = QStringLiteral("adjustmentAmount");
inline const QString reason = QStringLiteral("adjustmentReason");
inline const QString adjust = QStringLiteral("adjustStockButton");
inline const QString adjustmentCancel = QStringLiteral("adjustmentCancelButton");

// The transfer's names keep their own prefix, so its product field and cancel button cannot be
// mistaken for those of the adjustment.
inline const QString transferDialog = QStringLiteral("transferDialog");
inline const QString transferProduct = QStringLiteral("transferProduct");
inline const QString source = QStringLiteral("transferSource");
inline const QString destination = QStringLiteral("transferDestination");
inline const QString quantity = QStringLiteral("transferQuantity");
inline const QString notes = QStringLiteral("transferNotes");
inline const QString transfer = QStringLiteral("transferStockButton");
inline const QString transferCancel = QStringLiteral("transferCancelButton");
} // namespace name

} // namespace kiv::stockdialog
