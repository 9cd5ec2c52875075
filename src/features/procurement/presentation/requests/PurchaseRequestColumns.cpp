/*
 * Describes how a requisition row is drawn in the table and how its buttons reach the page. A
 * column pairs its heading and sizes with a function that turns a row into a cell, using the text,
 * colour and action rules of PurchaseRequestRows. Most cells are text; the status is painted as a
 * badge and the actions are real widgets. A press passes the request and the chosen action to the
 * handler given to purchaseRequestColumns(), and nothing here changes a request.
 */
#include "features/procurement/presentation/requests/PurchaseRequestColumns.h"

#include "core/utils/DateText.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/StatusChip.h"
#include "features/procurement/presentation/requests/PurchaseRequestsTexts.h"

#include <QHBoxLayout>
#include <QPainter>

namespace kiv {

namespace requestColumnTexts = purchase_requests;

namespace {

// The buttons of a row's status, side by side.
QWidget* requestActionButtons(const PurchaseRequestRow& row,
                              const PurchaseRequestActionHandler& onAction, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    // A copy, captured by the buttons below, so a press reports the request as it was when the
    // buttons were made, even if the row is gone by then.
    const PurchaseRequest request = row.request();
    // The status decides the buttons and their order: a request pending approval gets Approve,
    // then Reject.
    for (PurchaseRequestAction action : purchaseRequestActions(request.status)) {
        auto* button = new AppButton(
            purchaseRequestActionLabel(action),
            [request, action, onAction] {
                // An empty std::function throws when called, so a table built without a handler
                // ignores the press instead.
                if (onAction)
                    onAction(request, action);
            },
            AppButtonVariant::Text, AppButtonSize::Small, box);
        // The name is built from the action's key and not its label, so rewording a button does
        // not break a lookup.
        button->setObjectName(
            requestColumnTexts::actionButton.arg(purchaseRequestActionKey(action)));
        // Busy while the row's transition runs: a second press cannot send it again.
        button->setEnabled(!row.busy);
        line->addWidget(button);
    }
    return box;
}

} // namespace

QList<StickyTableColumn<PurchaseRequestRow>>
purchaseRequestColumns(PurchaseRequestActionHandler onAction) {
    using Column = StickyTableColumn<PurchaseRequestRow>;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    QList<Column> columns;
    // Narrow enough that the number and the row's buttons stay in view together in a narrow
    // window.
    columns.append({QStringLiteral("Request#"), 130, 72, 280, 0, left, left,
                    [](const PurchaseRequestRow& row) {
                        return TableCell::text(row.request().requestNumber,
                                               CellTextStyle().withWeight(700));
                    }});
    columns.append({QStringLiteral("Department"), 170, 72, 320, 1, left, left,
                    [](const PurchaseRequestRow& row) {
                        // The department is on the first line and the cost center under it in
                        // 11-pixel type.
                        return TableCell::lines(row.request().department, CellTextStyle(),
                                                row.request().costCenter,
                                                CellTextStyle().withPixelSize(11));
                    }});
    columns.append(
        {QStringLiteral("Product"), 240, 72, 420, 2, left, left, [](const PurchaseRequestRow& row) {
             // Without a name map an empty one is passed, so the cell shows the unknown-product
             // text instead of reading through a null pointer.
             return TableCell(row.names ? purchaseRequestProductText(row.request(), *row.names)
                                        : purchaseRequestProductText(row.request(), {}));
         }});
    columns.append(
        {QStringLiteral("Qty"), 80, 56, 160, 0, right, right, [](const PurchaseRequestRow& row) {
             return TableCell(purchaseRequestQuantityText(row.request()));
         }});
    columns.append({QStringLiteral("Est. Cost"), 120, 72, 220, 0, right, right,
                    [](const PurchaseRequestRow& row) {
                        return TableCell(purchaseRequestCostText(row.request()));
                    }});
    columns.append({QStringLiteral("Required"), 120, 72, 200, 0, left, left,
                    [](const PurchaseRequestRow& row) {
                        return TableCell(dateText(row.request().requiredBy));
                    }});
    columns.append(
        {QStringLiteral("Status"), 150, 72, 260, 0, left, left, [](const PurchaseRequestRow& row) {
             // The badge is worked out when the cell is made and captured by value, so painting
             // does not need the row.
             const TintedBadge badge = StatusChip::badge(
                 row.request().status, purchaseRequestStatusColor(row.request().status));
             // The status is also handed over as plain text, because a painted cell has no text of
             // its own.
             return TableCell::painted(
                 [badge](QPainter& painter, const QRect& rect, const TableCellContext& cell) {
                     cell.paintBadge(painter, badge, rect);
                 },
                 row.request().status);
         }});
    columns.append({QStringLiteral("Actions"), 190, 120, 320, 0, left, left,
                    [onAction](const PurchaseRequestRow& row) {
                        // Statuses without a next step, such as Sourced or Rejected, get an empty
                        // cell and no widget.
                        if (purchaseRequestActions(row.request().status).isEmpty())
                            return TableCell();
                        // The row is captured with its busy flag as it is now. A request that
                        // turns busy later needs new rows before its buttons are disabled.
                        return TableCell::widget(
                            [row, onAction](QWidget* parent) {
                                return requestActionButtons(row, onAction, parent);
                            },
                            row.request().status);
                    },
                    true});
    return columns;
}

} // namespace kiv
