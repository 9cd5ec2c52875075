/*
 * Describes the orders table column by column: each entry pairs a header and its sizes with a
 * function that turns a PurchaseOrderRow into a cell. The functions read only the row and what
 * they captured, so a change of busy or supplierName shows once the table gets new rows. The
 * Actions cell asks purchaseOrderRowActions what the status allows and passes the chosen action,
 * with its order, to the handler given by the caller.
 */
#include "features/procurement/presentation/orders/PurchaseOrderColumns.h"

#include "core/theme/StatusPalette.h"
#include "core/utils/DateText.h"
#include "core/widgets/RowMenuButton.h"
#include "core/widgets/StatusChip.h"
#include "core/widgets/WidgetTheme.h"

#include <QPainter>

namespace kiv {

namespace {

const QString actionsTooltip = QStringLiteral("Order actions");

// The entry's key: the service's word, and "receive" for the one the page handles itself.
QString actionKey(PurchaseOrderAction action) {
    // The fallback is right only while Receive is the one action without a word; a second such
    // action would get the same key.
    return purchaseOrderActionWord(action).value_or(QStringLiteral("receive"));
}

QString actionIcon(PurchaseOrderAction action) {
    switch (action) {
    case PurchaseOrderAction::Submit:
        return QStringLiteral("outbox");
    case PurchaseOrderAction::Approve:
        return QStringLiteral("check-circle");
    case PurchaseOrderAction::Send:
        return QStringLiteral("local-shipping");
    case PurchaseOrderAction::Receive:
        return QStringLiteral("move-to-inbox");
    case PurchaseOrderAction::Cancel:
        return QStringLiteral("close");
    }
    return {};
}

} // namespace

QColor purchaseOrderStatusColor(const QString& status) {
    if (status == u"Draft")
        return StatusPalette::amber();
    // Two statuses can share a colour, so the chip's word, not its colour, tells them apart.
    if (status == u"Pending Approval" || status == u"Sent")
        return StatusPalette::blue();
    // QColor ignores the alpha byte of a plain RGB number, so this six-digit value still gives an
    // opaque colour.
    if (status == u"Approved")
        return QColor(0x1A73E8);
    if (status == u"Partially Received" || status == u"Received")
        return StatusPalette::green();
    // "Cancelled" has no test of its own and gets its red here, together with unknown words.
    return StatusPalette::red();
}

QString purchaseOrderTotalText(const PurchaseOrder& order) {
    return order.currencyCode + QLatin1Char(' ') + order.totalAmount().centsText();
}

QList<StickyTableColumn<PurchaseOrderRow>>
purchaseOrderColumns(bool receivingMode, PurchaseOrderActionHandler onAction) {
    using Column = StickyTableColumn<PurchaseOrderRow>;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    QList<Column> columns;
    columns.append({QStringLiteral("Purchase Order"), 180, 72, 280, 0, left, left,
                    [](const PurchaseOrderRow& row) {
                        return TableCell::text(row.order.orderNumber,
                                               CellTextStyle().withWeight(700));
                    }});
    columns.append({QStringLiteral("Supplier"), 220, 72, 280, 1, left, left,
                    [](const PurchaseOrderRow& row) { return TableCell(row.supplierName); }});
    columns.append(
        {QStringLiteral("Expected"), 130, 72, 280, 0, left, left, [](const PurchaseOrderRow& row) {
             return TableCell(dateText(row.order.expectedDelivery));
         }});
    columns.append(
        {QStringLiteral("Status"), 150, 72, 280, 0, left, left, [](const PurchaseOrderRow& row) {
             // Built when the cell is made and captured by value below, because painting happens
             // later, when the row reference may no longer be valid.
             const TintedBadge badge =
                 StatusChip::badge(row.order.status, purchaseOrderStatusColor(row.order.status));
             return TableCell::painted(
                 [badge](QPainter& painter, const QRect& rect, const TableCellContext& cell) {
                     cell.paintBadge(painter, badge, rect);
                 },
                 row.order.status);
         }});
    columns.append(
        {QStringLiteral("Total"), 140, 72, 280, 0, right, right, [](const PurchaseOrderRow& row) {
             return TableCell::text(purchaseOrderTotalText(row.order),
                                    CellTextStyle().withWeight(700));
         }});
    // onAction is copied into this function, so the columns can be used long after
    // purchaseOrderColumns has returned.
    columns.append({QStringLiteral("Actions"), 80, 72, 280, 0, Qt::AlignCenter, Qt::AlignCenter,
                    [receivingMode, onAction](const PurchaseOrderRow& row) {
                        const QList<PurchaseOrderAction> actions =
                            purchaseOrderRowActions(row.order.status, receivingMode);
                        // "Received" and "Cancelled" orders end here, as do those in receiving
                        // mode that cannot be received: they get a blank cell instead of a menu
                        // without entries.
                        if (actions.isEmpty())
                            return TableCell();
                        QList<RowMenuEntry<PurchaseOrderAction>> entries;
                        // A busy row still gets its menu, but with !row.busy false for each entry
                        // alike. The last value is true for Cancel alone, which sets it apart from
                        // the steps that move the order forward.
                        for (PurchaseOrderAction action : actions)
                            entries.append({action, actionKey(action),
                                            purchaseOrderActionLabel(action), actionIcon(action),
                                            !row.busy, action == PurchaseOrderAction::Cancel});
                        // The handler runs when an entry is picked, long after this call, so it
                        // needs its own copy of the order rather than the row reference.
                        const PurchaseOrder order = row.order;
                        return rowMenuCell<PurchaseOrderAction>(
                            QStringLiteral("purchaseOrderRowMenu"), actionsTooltip, entries,
                            [order, onAction](PurchaseOrderAction action) {
                                // Calling an empty std::function throws, so a table built without
                                // a handler simply ignores the choice.
                                if (onAction)
                                    onAction(order, action);
                            },
                            actionsTooltip);
                    },
                    true});
    return columns;
}

} // namespace kiv
