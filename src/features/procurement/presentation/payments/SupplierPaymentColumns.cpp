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

TableCell billActionCell(const SupplierBillRow& row, const BillActionHandler& onAction) {
    const std::optional<BillAction> action = billActionFor(row.bill.status);
    if (!action)
        return TableCell();
    const SupplierBill bill = row.bill;
    const bool busy = row.busy;
    const QString label =
        *action == BillAction::Submit ? paymentTexts::submit : paymentTexts::approve;
    return TableCell::widget(
        [bill, busy, label, action, onAction](QWidget* parent) -> QWidget* {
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

QList<StickyTableColumn<SupplierBillRow>> supplierBillColumns(BillActionHandler onAction) {
    using Column = StickyTableColumn<SupplierBillRow>;
    QList<Column> columns;
    columns.append(
        {QStringLiteral("Bill#"), 150, 110, 240, 0.15, left, left, [](const SupplierBillRow& row) {
             return TableCell::text(row.bill.billNumber, billBold());
         }});
    columns.append({QStringLiteral("Supplier Invoice"), 160, 120, 260, 0.15, left, left,
                    [](const SupplierBillRow& row) {
                        return TableCell::text(row.bill.supplierInvoiceNumber);
                    }});
    columns.append(
        {QStringLiteral("Due"), 110, 96, 160, 0.1, left, left, [](const SupplierBillRow& row) {
             CellTextStyle style;
             if (row.overdue)
                 style = style.withColor(billOverdueRed).withWeight(600);
             return TableCell::text(dateText(row.bill.dueDate), style);
         }});
    columns.append(
        {QStringLiteral("Total"), 130, 100, 200, 0.12, left, left, [](const SupplierBillRow& row) {
             return TableCell::text(
                 currencyAmountText(row.bill.currencyCode, row.bill.totalAmount));
         }});
    columns.append({QStringLiteral("Outstanding"), 130, 100, 200, 0.12, left, left,
                    [](const SupplierBillRow& row) {
                        return TableCell::text(
                            currencyAmountText(row.bill.currencyCode, outstandingOf(row.bill)),
                            CellTextStyle().withWeight(600));
                    }});
    columns.append(
        {QStringLiteral("Match"), 110, 90, 180, 0.1, left, left, [](const SupplierBillRow& row) {
             return TableCell::text(statusWords(row.bill.matchStatus));
         }});
    columns.append(
        {QStringLiteral("Status"), 140, 100, 220, 0.12, left, left,
         [](const SupplierBillRow& row) { return TableCell::text(statusWords(row.bill.status)); }});
    columns.append(
        {QStringLiteral("Actions"), 110, 96, 150, 0, Qt::AlignCenter, Qt::AlignCenter,
         [onAction](const SupplierBillRow& row) { return billActionCell(row, onAction); }});
    return columns;
}

QList<StickyTableColumn<SupplierPaymentRow>> supplierPaymentColumns() {
    using Column = StickyTableColumn<SupplierPaymentRow>;
    QList<Column> columns;
    columns.append({QStringLiteral("Payment#"), 150, 110, 240, 0.14, left, left,
                    [](const SupplierPaymentRow& row) {
                        return TableCell::text(row.payment.paymentNumber, billBold());
                    }});
    columns.append(
        {QStringLiteral("PO Ref"), 140, 100, 220, 0.12, left, left,
         [](const SupplierPaymentRow& row) { return TableCell::text(row.orderNumber); }});
    columns.append(
        {QStringLiteral("Supplier"), 200, 140, 320, 0.2, left, left,
         [](const SupplierPaymentRow& row) { return TableCell::text(row.supplierName); }});
    columns.append({QStringLiteral("Amount"), 120, 96, 200, 0.1, left, left,
                    [](const SupplierPaymentRow& row) {
                        return TableCell::text(dollarsText(row.payment.amount),
                                               CellTextStyle().withWeight(600));
                    }});
    columns.append(
        {QStringLiteral("Method"), 130, 100, 200, 0.1, left, left,
         [](const SupplierPaymentRow& row) { return TableCell::text(row.payment.method); }});
    columns.append(
        {QStringLiteral("Status"), 120, 96, 180, 0.1, left, left,
         [](const SupplierPaymentRow& row) {
             const QString status = row.payment.status;
             return TableCell::painted(
                 [status](QPainter& painter, const QRect& rect, const TableCellContext&) {
                     StatusChip::badge(status, paymentStatusColor(status)).paint(painter, rect);
                 },
                 status);
         }});
    columns.append({QStringLiteral("Payment Date"), 120, 100, 180, 0.1, left, left,
                    [](const SupplierPaymentRow& row) {
                        return TableCell::text(dateText(row.payment.paymentDate));
                    }});
    columns.append({QStringLiteral("Reference"), 150, 100, 260, 0.14, left, left,
                    [](const SupplierPaymentRow& row) {
                        const std::optional<QString>& reference = row.payment.reference;
                        return TableCell::text(reference && !reference->isEmpty()
                                                   ? *reference
                                                   : paymentTexts::noReference);
                    }});
    return columns;
}

} // namespace kiv
