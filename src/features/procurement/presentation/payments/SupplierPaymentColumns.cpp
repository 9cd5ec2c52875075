/*
 * Defines how a bill or a payment becomes a row of cells in the page's two tables. Each column
 * carries a function that builds its cell from the row, so the tables can hold the loaded lists
 * directly. What a cell needs beyond its row comes through a shared pointer captured by the
 * column: SupplierBillLooks for the time and busy marks, SupplierPaymentLookups for order numbers
 * and supplier names. The page updates those objects in place and then sets the rows, in that
 * order, since the cells read them as they are built. Clicks on a bill's button leave through the
 * BillActionHandler.
 */
#include "features/procurement/presentation/payments/SupplierPaymentColumns.h"

#include "core/utils/DateText.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/StatusChip.h"
#include "core/widgets/TableCell.h"
#include "features/procurement/presentation/payments/SupplierPaymentsTexts.h"
#include "features/reports/domain/AmountText.h"

#include <QPainter>

namespace kiv {

namespace paymentTexts = supplier_payments;

namespace {

const QColor billOverdueRed(0xEF, 0x44, 0x44);
const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;

CellTextStyle billBold() {
    return CellTextStyle().withWeight(700);
}

// Builds the Actions cell: empty when the bill's status offers no step, otherwise a button for
// that step. The label is handed to the cell as well as to the button, so the cell has a text
// without the button being made.
TableCell billActionCell(const SupplierBill& bill, bool busy, const BillActionHandler& onAction) {
    const std::optional<BillAction> action = billActionFor(bill.status);
    if (!action)
        return TableCell();
    const QString label =
        *action == BillAction::Submit ? paymentTexts::submit : paymentTexts::approve;
    // The function may run after this call has returned, so it captures copies of the bill, label
    // and handler instead of references. Dereferencing action inside it is valid because an empty
    // one has already returned above.
    return TableCell::widget(
        [bill, busy, label, action, onAction](QWidget* parent) -> QWidget* {
            // A busy row gets an empty click function as well as a disabled button, so it has
            // nothing to run until the page sets the rows again.
            auto* button = new AppButton(
                label,
                busy ? std::function<void()>()
                     : [bill, action, onAction] { onAction(bill, *action); },
                AppButtonVariant::Text, AppButtonSize::Small, parent);
            button->setObjectName(paymentTexts::billActionButton);
            button->setEnabled(!busy);
            return button;
        },
        label);
}

} // namespace

bool SupplierPaymentLookups::hold(const QList<PurchaseOrder>& orders,
                                  const QList<Supplier>& suppliers) {
    // Compares shared storage instead of contents, which costs the same for ten orders or ten
    // thousand. It works because the copies held here keep the old storage alive: a list changed
    // elsewhere must detach to new storage, and a freed address cannot come back looking
    // unchanged. An equal list loaded afresh counts as different, which costs only a new lookup.
    if (m_orders.isSharedWith(orders) && m_orders.size() == orders.size() &&
        m_suppliers.isSharedWith(suppliers) && m_suppliers.size() == suppliers.size())
        return false;
    m_orders = orders;
    m_suppliers = suppliers;
    // The fallback texts are kept in these hashes too. Without clearing them, a payment shown
    // before its order was loaded would go on reading as having none.
    m_orderNumbers.clear();
    m_supplierNames.clear();
    return true;
}

// Scans the orders once for each distinct order id and answers from the hash afterwards, also when
// nothing was found. The hash is mutable so that cells can fill it through the const pointer they
// hold.
QString SupplierPaymentLookups::orderNumberOf(const SupplierPayment& payment) const {
    const auto found = m_orderNumbers.constFind(payment.purchaseOrderId);
    if (found != m_orderNumbers.cend())
        return *found;
    QString number = paymentTexts::allocatedBills;
    for (const PurchaseOrder& order : m_orders) {
        if (order.id == payment.purchaseOrderId) {
            number = order.orderNumber;
            break;
        }
    }
    m_orderNumbers.insert(payment.purchaseOrderId, number);
    return number;
}

// Works as orderNumberOf does, with its own hash keyed by supplier id. Ten payments to one
// supplier cost one scan of the suppliers.
QString SupplierPaymentLookups::supplierNameOf(const SupplierPayment& payment) const {
    const auto found = m_supplierNames.constFind(payment.supplierId);
    if (found != m_supplierNames.cend())
        return *found;
    QString name = paymentTexts::unknownSupplier;
    for (const Supplier& supplier : m_suppliers) {
        if (supplier.id == payment.supplierId) {
            name = supplier.name;
            break;
        }
    }
    m_supplierNames.insert(payment.supplierId, name);
    return name;
}

// The columns are built once and keep looks for their whole life, so the page has to change the
// fields of that same object. Handing the page a new object would leave these cells reading the
// old one.
QList<StickyTableColumn<SupplierBill>>
supplierBillColumns(std::shared_ptr<const SupplierBillLooks> looks, BillActionHandler onAction) {
    using Column = StickyTableColumn<SupplierBill>;
    QList<Column> columns;
    columns.append(
        {QStringLiteral("Bill#"), 150, 110, 240, 0.15, left, left,
         [](const SupplierBill& bill) { return TableCell::text(bill.billNumber, billBold()); }});
    columns.append(
        {QStringLiteral("Supplier Invoice"), 160, 120, 260, 0.15, left, left,
         [](const SupplierBill& bill) { return TableCell::text(bill.supplierInvoiceNumber); }});
    columns.append(
        {QStringLiteral("Due"), 110, 96, 160, 0.1, left, left, [looks](const SupplierBill& bill) {
             CellTextStyle style;
             // Uses the moment the page stored and not the current time, so a red date agrees with
             // the overdue tile computed from the same moment.
             if (bill.isOverdue(looks->now))
                 style = style.withColor(billOverdueRed).withWeight(600);
             return TableCell::text(dateText(bill.dueDate), style);
         }});
    columns.append(
        {QStringLiteral("Total"), 130, 100, 200, 0.12, left, left, [](const SupplierBill& bill) {
             return TableCell::text(currencyAmountText(bill.currencyCode, bill.totalAmount));
         }});
    columns.append({QStringLiteral("Outstanding"), 130, 100, 200, 0.12, left, left,
                    [](const SupplierBill& bill) {
                        // Shown in the bill's own currency, like Total, whereas the page's tiles
                        // add up all bills under one dollar sign.
                        return TableCell::text(
                            currencyAmountText(bill.currencyCode, outstandingOf(bill)),
                            CellTextStyle().withWeight(600));
                    }});
    columns.append(
        {QStringLiteral("Match"), 110, 90, 180, 0.1, left, left,
         [](const SupplierBill& bill) { return TableCell::text(statusWords(bill.matchStatus)); }});
    columns.append(
        {QStringLiteral("Status"), 140, 100, 220, 0.12, left, left,
         [](const SupplierBill& bill) { return TableCell::text(statusWords(bill.status)); }});
    columns.append({QStringLiteral("Actions"), 110, 96, 150, 0, Qt::AlignCenter, Qt::AlignCenter,
                    [looks, onAction](const SupplierBill& bill) {
                        // The busy state is read when the cell is built. A change to it shows only
                        // after the rows are set again.
                        return billActionCell(bill, looks->isBusy(bill), onAction);
                    },
                    true});
    return columns;
}

// Only the order and supplier columns need lookups; the others read the payment alone. The pointer
// is shared, so the found names stay valid for as long as a column can ask for them.
QList<StickyTableColumn<SupplierPayment>>
supplierPaymentColumns(std::shared_ptr<const SupplierPaymentLookups> lookups) {
    using Column = StickyTableColumn<SupplierPayment>;
    QList<Column> columns;
    columns.append({QStringLiteral("Payment#"), 150, 110, 240, 0.14, left, left,
                    [](const SupplierPayment& payment) {
                        return TableCell::text(payment.paymentNumber, billBold());
                    }});
    columns.append({QStringLiteral("PO Ref"), 140, 100, 220, 0.12, left, left,
                    [lookups](const SupplierPayment& payment) {
                        return TableCell::text(lookups->orderNumberOf(payment));
                    }});
    columns.append({QStringLiteral("Supplier"), 200, 140, 320, 0.2, left, left,
                    [lookups](const SupplierPayment& payment) {
                        return TableCell::text(lookups->supplierNameOf(payment));
                    }});
    columns.append({QStringLiteral("Amount"), 120, 96, 200, 0.1, left, left,
                    [](const SupplierPayment& payment) {
                        return TableCell::text(dollarsText(payment.amount),
                                               CellTextStyle().withWeight(600));
                    }});
    columns.append(
        {QStringLiteral("Method"), 130, 100, 200, 0.1, left, left,
         [](const SupplierPayment& payment) { return TableCell::text(payment.method); }});
    columns.append(
        {QStringLiteral("Status"), 120, 96, 180, 0.1, left, left,
         [](const SupplierPayment& payment) {
             // Copied out because the painting function is kept in the cell and runs later, when
             // the payment reference may no longer be valid.
             const QString status = payment.status;
             return TableCell::painted(
                 [status](QPainter& painter, const QRect& rect, const TableCellContext& cell) {
                     cell.paintBadge(painter, StatusChip::badge(status, paymentStatusColor(status)),
                                     rect);
                 },
                 status);
         }});
    columns.append({QStringLiteral("Payment Date"), 120, 100, 180, 0.1, left, left,
                    [](const SupplierPayment& payment) {
                        return TableCell::text(dateText(payment.paymentDate));
                    }});
    columns.append({QStringLiteral("Reference"), 150, 100, 260, 0.14, left, left,
                    [](const SupplierPayment& payment) {
                        // A reference that is absent and one that is present but empty both show
                        // the placeholder.
                        const std::optional<QString>& reference = payment.reference;
                        return TableCell::text(reference && !reference->isEmpty()
                                                   ? *reference
                                                   : paymentTexts::noReference);
                    }});
    return columns;
}

} // namespace kiv
