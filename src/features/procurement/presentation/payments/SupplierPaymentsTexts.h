/*
 * Gathers the wording and the widget object names of the supplier payments page as shared
 * constants, so that the page and the code that looks its widgets up work from one spelling. The
 * upper part is text a user reads, and the lower part holds object names, which identify widgets
 * and are not display text. Some texts carry numbered place markers that have to be filled with
 * QString::arg before they are shown. Being inline variables, the constants exist once in the
 * program however many sources include the header.
 */
#pragma once

#include <QString>

// The texts and object names of the supplier bills and payments page and its two dialogs,
// read by the page and its tests alike.
namespace kiv::supplier_payments {

// A plain label shows the single ampersand as typed; a button or a tab would take it as a shortcut
// marker.
inline const QString title = QStringLiteral("Supplier Bills & Payments");
inline const QString subtitle =
    QStringLiteral("Review payable balances, due dates, and completed payments.");
inline const QString newBill = QStringLiteral("New Bill");
inline const QString recordPayment = QStringLiteral("Record Payment");
// The three totals of the page take their captions from here, and their object names from
// totalTile, completedTile and overdueTile below.
inline const QString totalPayables = QStringLiteral("Total Payables");
inline const QString completedPayments = QStringLiteral("Completed Payments");
inline const QString overduePayables = QStringLiteral("Overdue Payables");
inline const QString billsHeading = QStringLiteral("Open supplier bills");
inline const QString noBills = QStringLiteral(
    "No supplier bills yet. Bills created from received purchase orders appear here.");
inline const QString paymentsHeading = QStringLiteral("Payment history");
inline const QString noPayments = QStringLiteral("No payment records found.");
inline const QString loadFailedTitle =
    QStringLiteral("Supplier bills and payments could not be loaded");
inline const QString submit = QStringLiteral("Submit");
inline const QString approve = QStringLiteral("Approve");
inline const QString allocatedBills = QStringLiteral("Allocated bills");
inline const QString unknownSupplier = QStringLiteral("Unknown supplier");
// A visible dash, so that a payment without a reference does not look like a cell that failed to
// fill.
inline const QString noReference = QStringLiteral("-");
// The marker takes an amount that is already formatted: 12.50 becomes $12.50. No rounding or
// grouping happens here.
inline const QString money = QStringLiteral("$%1");
// Markers are filled by number, not by position, so a reworded entry can move them without
// touching the order of the arguments. The bullet is not ASCII: the file has to be kept and
// compiled as UTF-8.
inline const QString billEntry = QStringLiteral("%1 • %2 %3");

// Tells the user which step comes first: a bill is made from an order that was sent or received.
inline const QString noEligibleOrder =
    QStringLiteral("Send or receive a purchase order before creating a supplier bill.");
inline const QString newBillTitle = QStringLiteral("New supplier bill");
inline const QString orderLabel = QStringLiteral("Purchase order");
inline const QString invoiceLabel = QStringLiteral("Supplier invoice number");
inline const QString subtotalLabel = QStringLiteral("Subtotal");
inline const QString taxLabel = QStringLiteral("Tax");
inline const QString freightLabel = QStringLiteral("Freight");
inline const QString createBill = QStringLiteral("Create bill");
inline const QString billCreated = QStringLiteral("Supplier bill created.");
inline const QString billFailed = QStringLiteral("Unable to create supplier bill.");

// The payment counterpart of noEligibleOrder: a payment needs a bill that was approved.
inline const QString noPayableBill =
    QStringLiteral("Approve a supplier bill before recording payment.");
inline const QString paymentTitle = QStringLiteral("Record supplier payment");
inline const QString billLabel = QStringLiteral("Supplier bill");
inline const QString amountLabel = QStringLiteral("Payment amount");
inline const QString methodLabel = QStringLiteral("Method");
inline const QString referenceLabel = QStringLiteral("Reference");
// Differs from recordPayment in the capital P alone, so a case-sensitive comparison tells the two
// apart.
inline const QString recordLabel = QStringLiteral("Record payment");
inline const QString paymentRecorded = QStringLiteral("Payment recorded.");
inline const QString paymentFailed = QStringLiteral("Unable to record payment.");
// The page's sentence, then the service's reason when it gave one.
inline const QString failedBecause = QStringLiteral("%1 %2");

// Zero is refused by this wording but allowed by the next one, so the two are not interchangeable.
inline const QString amountAboveZero = QStringLiteral("Enter an amount above 0.");
inline const QString amountNotNegative = QStringLiteral("Enter 0 or more.");
inline const QString amountBeyondOwed = QStringLiteral("The bill has only %1 outstanding.");
// Worded as a wait and not as a failure, because the refusal ends once the lists of the new store
// are in.
inline const QString storeChanged =
    QStringLiteral("The store was changed: wait until its bills and payments have loaded.");

// Object names.
inline const QString page = QStringLiteral("SupplierPaymentsScreen");
// These share a namespace with the texts above, hence the suffixes: newBill is what a button says,
// newBillButton is how it is found.
inline const QString newBillButton = QStringLiteral("paymentsNewBillButton");
inline const QString recordPaymentButton = QStringLiteral("paymentsRecordButton");
inline const QString totalTile = QStringLiteral("paymentsTotalPayables");
inline const QString completedTile = QStringLiteral("paymentsCompleted");
inline const QString overdueTile = QStringLiteral("paymentsOverdue");
inline const QString billsCard = QStringLiteral("paymentsBillsCard");
inline const QString billsTable = QStringLiteral("paymentsBillsTable");
inline const QString billsEmpty = QStringLiteral("paymentsBillsEmpty");
inline const QString billsLoading = QStringLiteral("paymentsBillsLoading");
inline const QString paymentsCard = QStringLiteral("paymentsHistoryCard");
inline const QString paymentsTable = QStringLiteral("paymentsHistoryTable");
inline const QString paymentsEmpty = QStringLiteral("paymentsHistoryEmpty");
inline const QString errorStrip = QStringLiteral("paymentsErrorStrip");
inline const QString billActionButton = QStringLiteral("billActionButton");
// The fields of this dialog share the newBill prefix and those of the payment dialog the payment
// prefix, which keeps their names distinct when both are searched from the same window.
inline const QString billDialog = QStringLiteral("newBillDialog");
inline const QString orderBox = QStringLiteral("newBillOrder");
inline const QString invoiceField = QStringLiteral("newBillInvoice");
inline const QString subtotalField = QStringLiteral("newBillSubtotal");
inline const QString taxField = QStringLiteral("newBillTax");
inline const QString freightField = QStringLiteral("newBillFreight");
inline const QString paymentDialog = QStringLiteral("recordPaymentDialog");
inline const QString billBox = QStringLiteral("paymentBill");
inline const QString amountField = QStringLiteral("paymentAmount");
inline const QString methodBox = QStringLiteral("paymentMethod");
inline const QString referenceField = QStringLiteral("paymentReference");

} // namespace kiv::supplier_payments
