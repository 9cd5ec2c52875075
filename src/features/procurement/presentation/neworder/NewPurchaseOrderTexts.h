/*
 * Defines the page's wording, its return location and its widget names as shared inline constants.
 * Texts with %1 or %2 are templates that the user of the constant completes with arg().
 */
#pragma once

#include <QString>

// The texts and object names of the new purchase order page, read by the page and its tests.
namespace kiv::new_purchase_order {

inline const QString title = QStringLiteral("New Purchase Order");
inline const QString subtitle =
    QStringLiteral("Create a supplier order with lines, delivery controls, and commercial terms.");
inline const QString actionText = QStringLiteral(
    "The purchase order will be saved as Draft. You can issue or modify it from Purchase Orders.");
inline const QString saveLabel = QStringLiteral("Save Draft");
inline const QString detailsTitle = QStringLiteral("Order Details");
inline const QString detailsSubtitle =
    QStringLiteral("Supplier, delivery location, terms, and schedule.");
// The asterisk is plain text in the label; the actual check for a supplier is in the page's
// save().
inline const QString supplierLabel = QStringLiteral("Supplier*");
inline const QString warehouseLabel = QStringLiteral("Deliver to warehouse");
inline const QString termsLabel = QStringLiteral("Payment terms");
inline const QString expectedLabel = QStringLiteral("Expected delivery*");
inline const QString linesTitle = QStringLiteral("Order Lines");
inline const QString linesSubtitle =
    QStringLiteral("Specify products, quantities, and unit costs.");
inline const QString productLabel = QStringLiteral("Product %1*"); // the line's number
inline const QString quantityLabel = QStringLiteral("Quantity*");
inline const QString unitCostLabel = QStringLiteral("Unit cost*");
inline const QString removeLine = QStringLiteral("Remove line");
inline const QString addLine = QStringLiteral("Add Line");
// An amount text of 12.50 gives "Order total: USD 12.50". The currency is fixed here and must
// agree with the code draftOrderOf() puts on the order.
inline const QString total = QStringLiteral("Order total: USD %1");
inline const QString notesTitle = QStringLiteral("Notes");
inline const QString notesSubtitle = QStringLiteral("Internal notes or supplier instructions.");
inline const QString notesLabel = QStringLiteral("Internal notes or supplier instructions");
// Shown at the payment terms box when a save is tried with no term chosen.
inline const QString required = QStringLiteral("Required");

// The place is filled with the order number.
inline const QString saved = QStringLiteral("%1 saved as draft.");
// Used alone when the service gives no reason, otherwise as the first line of the refusal text.
inline const QString saveFailed = QStringLiteral(
    "Unable to save the purchase order. Check supplier, products, and backend connection.");
// The failure above, then the service's own sentence.
inline const QString saveRefused = QStringLiteral("%1\n%2");
// Shown before any field is checked, so a changed store is reported even if the form is
// incomplete.
inline const QString storeChanged =
    QStringLiteral("The selected store changed; this purchase order was not saved.");
// Both cancelling and a successful save lead here.
inline const QString ordersLocation = QStringLiteral("/procurement/orders");

// Object names.
inline const QString page = QStringLiteral("NewPurchaseOrderScreen");
// The page adds "Scroll" to this to find the frame's scroll area. The names below repeat the text
// in full, so a change here does not carry over to them.
inline const QString prefix = QStringLiteral("newPurchaseOrder");
inline const QString saveButton = QStringLiteral("newPurchaseOrderSaveButton");
inline const QString cancelButton = QStringLiteral("newPurchaseOrderCancelButton");
inline const QString supplierBox = QStringLiteral("newPurchaseOrderSupplier");
inline const QString warehouseBox = QStringLiteral("newPurchaseOrderWarehouse");
inline const QString termsBox = QStringLiteral("newPurchaseOrderTerms");
inline const QString expectedField = QStringLiteral("newPurchaseOrderExpected");
// The index keeps the names of repeated lines apart: index 2 gives "newPurchaseOrderProduct_2".
inline const QString productBox = QStringLiteral("newPurchaseOrderProduct_%1"); // line index
inline const QString quantityField = QStringLiteral("newPurchaseOrderQuantity_%1");
inline const QString unitCostField = QStringLiteral("newPurchaseOrderUnitCost_%1");
inline const QString removeButton = QStringLiteral("newPurchaseOrderRemove_%1");
inline const QString addLineButton = QStringLiteral("newPurchaseOrderAddLine");
inline const QString totalLabel = QStringLiteral("newPurchaseOrderTotal");
inline const QString notesField = QStringLiteral("newPurchaseOrderNotes");

} // namespace kiv::new_purchase_order
