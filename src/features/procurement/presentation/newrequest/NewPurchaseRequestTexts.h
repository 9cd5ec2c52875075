/*
 * Holds the wording, starting values, route and object names of the requisition page as inline
 * constants, so that every source file including it shares one object for each. Strings with %1 or
 * %2 are patterns, filled with arg() by the page and its line cards. Some values do more than show
 * text: the urgency words are stored in the request, and the prefix takes part in finding a widget
 * by name.
 */
#pragma once

#include <QString>
#include <QStringList>

// The texts and object names of the new purchase requisition page, read by the page and its
// tests.
namespace kiv::new_purchase_request {

inline const QString title = QStringLiteral("New Purchase Requisition");
inline const QString subtitle =
    QStringLiteral("Describe internal demand, expected cost, and when the items are required.");
inline const QString actionText = QStringLiteral(
    "The requisition is saved as Draft. Submit it from Purchase Requests when it is ready for "
    "approval.");
inline const QString saveLabel = QStringLiteral("Save Draft");
inline const QString detailsTitle = QStringLiteral("Request details");
inline const QString detailsSubtitle =
    QStringLiteral("Ownership and timing used for approval routing and budget review.");
// The star marks an entry the form insists on. It is plain text within the label; the check itself
// is made in save(), so label and check have to be changed together.
inline const QString departmentLabel = QStringLiteral("Department*");
inline const QString costCenterLabel = QStringLiteral("Cost center*");
inline const QString urgencyLabel = QStringLiteral("Urgency");
inline const QString requiredByLabel = QStringLiteral("Required by*");
inline const QString itemsTitle = QStringLiteral("Requested items");
inline const QString itemsSubtitle = QStringLiteral(
    "Add every product required by this request. Estimated cost is entered per unit.");
inline const QString addLine = QStringLiteral("Add Line");
// Shown in place of the lines and the total while the catalog is empty; the Add button is disabled
// at the same time.
inline const QString noProducts =
    QStringLiteral("Add products to the catalog before creating a requisition.");
inline const QString lineTitle = QStringLiteral("Request line %1");
inline const QString removeLine = QStringLiteral("Remove line");
inline const QString productLabel = QStringLiteral("Product*");
// A product named Bolt with SKU B-1 is listed as "Bolt • B-1".
inline const QString productItem = QStringLiteral("%1 • %2"); // name, SKU
inline const QString quantityLabel = QStringLiteral("Quantity*");
inline const QString unitCostLabel = QStringLiteral("Estimated unit cost*");
inline const QString estimateLabel = QStringLiteral("Line estimate");
// The amount arrives already formatted as text, and the dollar sign is fixed here and in the total
// below; another currency means changing both.
inline const QString money = QStringLiteral("$%1");
inline const QString total = QStringLiteral("Estimated total: $%1");
inline const QString notesTitle = QStringLiteral("Business justification");
inline const QString notesSubtitle =
    QStringLiteral("Give approvers enough context to understand why this purchase is needed.");
inline const QString notesLabel = QStringLiteral("Purpose / notes");
inline const QString notesHint =
    QStringLiteral("Describe the business need, project, replacement, or restocking reason.");

// Starting values for a new form. The user can overwrite them, and a field that was emptied is not
// filled with them again.
inline const QString defaultDepartment = QStringLiteral("Operations");
inline const QString defaultCostCenter = QStringLiteral("OPS-01");
// Has to be one of the words in the list below, as the box is asked to preselect it from there.
inline const QString defaultUrgency = QStringLiteral("Normal");
// These words are label and data at once and end up unchanged in the request's urgency. Rewording
// or translating one changes the value sent, not just the display. The list order is the order in
// the box.
inline const QStringList urgencies{QStringLiteral("Low"), QStringLiteral("Normal"),
                                   QStringLiteral("High")};

inline const QString saved = QStringLiteral("Purchase requisition saved as draft.");
// Used alone when there is no reason to give, and as the first part of the refusal text when the
// service supplied one.
inline const QString saveFailed =
    QStringLiteral("Unable to save requisition. Check the backend connection.");
// The failure above, then the service's own sentence.
inline const QString saveRefused = QStringLiteral("%1\n%2");
// Shown when the store now selected differs from the one the page was opened with; nothing has
// been sent at that point.
inline const QString storeChanged =
    QStringLiteral("The selected store changed; this requisition was not saved.");
// The target both of Cancel and of a successful save.
inline const QString requestsLocation = QStringLiteral("/procurement/requests");

// Object names.
inline const QString page = QStringLiteral("NewPurchaseRequestScreen");
// Given to the page frame, and joined with "Scroll" to look up its scroll area as
// "newPurchaseRequestScroll". If the names stop matching, the form loses its width limit without
// an error.
inline const QString prefix = QStringLiteral("newPurchaseRequest");
inline const QString saveButton = QStringLiteral("newPurchaseRequestSaveButton");
inline const QString cancelButton = QStringLiteral("newPurchaseRequestCancelButton");
inline const QString departmentField = QStringLiteral("newPurchaseRequestDepartment");
inline const QString costCenterField = QStringLiteral("newPurchaseRequestCostCenter");
inline const QString urgencyBox = QStringLiteral("newPurchaseRequestUrgency");
inline const QString requiredByField = QStringLiteral("newPurchaseRequestRequiredBy");
inline const QString addLineButton = QStringLiteral("newPurchaseRequestAddLine");
inline const QString noProductsLabel = QStringLiteral("newPurchaseRequestNoProducts");
inline const QString lineCard = QStringLiteral("newPurchaseRequestLine_%1"); // line index
inline const QString lineTitleLabel = QStringLiteral("newPurchaseRequestLineTitle_%1");
inline const QString productBox = QStringLiteral("newPurchaseRequestProduct_%1");
// Names the inner line edit, as do the unit cost and estimate patterns, so a lookup yields the
// widget that holds the text and not the labelled field around it.
inline const QString quantityField = QStringLiteral("newPurchaseRequestQuantity_%1");
inline const QString unitCostField = QStringLiteral("newPurchaseRequestUnitCost_%1");
inline const QString estimateField = QStringLiteral("newPurchaseRequestEstimate_%1");
inline const QString removeButton = QStringLiteral("newPurchaseRequestRemove_%1");
inline const QString totalLabel = QStringLiteral("newPurchaseRequestTotal");
inline const QString notesField = QStringLiteral("newPurchaseRequestNotes");

} // namespace kiv::new_purchase_request
