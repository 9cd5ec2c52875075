/*
 * Builds two dialogs, one that records a supplier's bill for a purchase order and one that records
 * a payment against a bill. In both, a choice box lists the entries in the order of the list
 * passed in, so the selected row is also the index into the copy of that list held by the
 * handlers. Choosing a row fills in the amount; confirming runs a coroutine that reads the fields,
 * builds a draft and waits for the notifier. The dialogs are returned unopened, and the notifier,
 * held as a plain pointer, has to live as long as a request can still start or run.
 */
#include "features/procurement/presentation/payments/SupplierBillDialogs.h"

#include "core/utils/DecimalText.h"
#include "core/widgets/AppComboBox.h"
#include "core/widgets/FieldDialog.h"
#include "features/procurement/data/SupplierPaymentNotifier.h"
#include "features/procurement/presentation/payments/SupplierBillRules.h"
#include "features/procurement/presentation/payments/SupplierPaymentsTexts.h"
#include "features/reports/domain/AmountText.h"

#include <QDateTime>
#include <QLineEdit>

namespace kiv {

namespace paymentTexts = supplier_payments;

namespace {

// Translates a write's outcome into what a dialog request returns: no value when the write was
// accepted, otherwise the text that tells of the failure.
std::optional<QString> billWriteFailure(const QString& sentence, const WriteOutcome& outcome) {
    if (outcome.accepted)
        return std::nullopt;
    // Without a reason the sentence stands alone, as the template would end in an empty
    // explanation.
    if (outcome.failure.isEmpty())
        return sentence;
    // Both places are filled in one call, so a "%1" or "%2" inside the failure text is kept as it
    // is.
    return paymentTexts::failedBecause.arg(sentence, outcome.failure);
}

// The box is made without a parent; the callers hand it to the dialog through addField. With no
// entries there is no row 0 to select and the index stays at -1, which the range checks in the
// handlers turn away.
AppComboBox* dialogChoiceBox(const QString& objectName, const QStringList& entries) {
    auto* box = new AppComboBox;
    box->setObjectName(objectName);
    box->setMinimumHeight(40);
    box->addItems(entries);
    box->setCurrentIndex(0);
    return box;
}

} // namespace

FieldDialog* newSupplierBillDialog(QWidget* page, const QList<PurchaseOrder>& orders,
                                   SupplierPaymentNotifier* notifier) {
    auto* dialog = new FieldDialog(page, paymentTexts::newBillTitle, paymentTexts::createBill, 460);
    dialog->setObjectName(paymentTexts::billDialog);
    QStringList numbers;
    // One row for each order, none skipped or sorted: the handlers below use the row number as the
    // index into orders.
    for (const PurchaseOrder& order : orders)
        numbers << order.orderNumber;
    AppComboBox* order = dialogChoiceBox(paymentTexts::orderBox, numbers);
    order->setAccessibleName(paymentTexts::orderLabel);
    dialog->addField(paymentTexts::orderLabel, order, &QComboBox::currentIndexChanged, {});
    QLineEdit* invoice =
        dialog->addTextField(paymentTexts::invoiceLabel, paymentTexts::invoiceField);
    QLineEdit* subtotal = dialog->addDecimalField(paymentTexts::subtotalLabel,
                                                  paymentTexts::subtotalField, billSubtotalError);
    QLineEdit* tax =
        dialog->addDecimalField(paymentTexts::taxLabel, paymentTexts::taxField, billExtraError);
    QLineEdit* freight = dialog->addDecimalField(paymentTexts::freightLabel,
                                                 paymentTexts::freightField, billExtraError);
    // Row 0 was selected before the handler below is connected, so its subtotal is filled in by
    // hand. value(0) gives a default order when the list is empty, where orders[0] would read out
    // of range.
    subtotal->setText(orders.value(0).totalAmount().centsText());
    tax->setText(QStringLiteral("0"));
    freight->setText(QStringLiteral("0"));
    // Choosing another order replaces whatever was typed as subtotal. The field is the
    // connection's context, so the handler goes when the field does.
    QObject::connect(order, &QComboBox::currentIndexChanged, subtotal, [orders, subtotal](int i) {
        if (i >= 0 && i < orders.size())
            subtotal->setText(orders[i].totalAmount().centsText());
    });

    dialog->setRequest([orders, order, invoice, subtotal, tax, freight,
                        notifier]() -> QCoro::Task<std::optional<QString>> {
        const int index = order->currentIndex();
        // Reached with index -1 when there was no order to choose; the notifier is then not
        // called.
        if (index < 0 || index >= orders.size())
            co_return paymentTexts::billFailed;
        // Refers into the captured list and is used only before the wait.
        const PurchaseOrder& chosen = orders[index];
        // Tax or freight that is no number counts as nothing.
        SupplierBillDraft draft{.currencyCode = chosen.currencyCode,
                                .freightAmount = parseDecimal(freight->text()).value_or(0),
                                .invoiceDate = QDateTime::currentDateTime(),
                                .purchaseOrderId = chosen.id,
                                .subtotal = parseDecimal(subtotal->text()).value_or(0),
                                .supplierId = chosen.supplierId,
                                .supplierInvoiceNumber = invoice->text().trimmed(),
                                .taxAmount = parseDecimal(tax->text()).value_or(0)};
        // The fields are read before this wait, so edits made while it runs do not reach the
        // draft, which lives in the coroutine's frame until the call is done. After it only the
        // outcome is used.
        const WriteOutcome outcome = co_await notifier->createBill(draft);
        co_return billWriteFailure(paymentTexts::billFailed, outcome);
    });
    return dialog;
}

FieldDialog* supplierPaymentDialog(QWidget* page, const QList<SupplierBill>& bills,
                                   SupplierPaymentNotifier* notifier) {
    auto* dialog =
        new FieldDialog(page, paymentTexts::paymentTitle, paymentTexts::recordLabel, 460);
    dialog->setObjectName(paymentTexts::paymentDialog);
    QStringList entries;
    // The outstanding amount in each entry is worked out once, when the dialog is built, and the
    // rows keep the order of bills.
    for (const SupplierBill& bill : bills)
        entries << paymentTexts::billEntry.arg(bill.billNumber, bill.currencyCode,
                                               amountText(outstandingOf(bill)));
    AppComboBox* bill = dialogChoiceBox(paymentTexts::billBox, entries);
    bill->setAccessibleName(paymentTexts::billLabel);
    dialog->addField(paymentTexts::billLabel, bill, &QComboBox::currentIndexChanged, {});
    // The check looks up the selected bill each time it runs, because the amount is judged against
    // what is outstanding on that bill: the same number can be judged differently after another
    // bill is chosen.
    QLineEdit* amount =
        dialog->addDecimalField(paymentTexts::amountLabel, paymentTexts::amountField,
                                [bills, bill](std::optional<double> value) {
                                    const int index = bill->currentIndex();
                                    if (index < 0 || index >= bills.size())
                                        return paymentTexts::amountAboveZero;
                                    return paymentAmountError(value, outstandingOf(bills[index]));
                                });
    // Proposes paying the first bill in full; an empty list falls back to a default bill.
    amount->setText(amountText(outstandingOf(bills.value(0))));
    // Choosing another bill replaces a typed amount with that bill's full outstanding sum.
    QObject::connect(bill, &QComboBox::currentIndexChanged, amount, [bills, amount](int i) {
        if (i >= 0 && i < bills.size())
            amount->setText(amountText(outstandingOf(bills[i])));
    });
    // These entries are data as well as labels: the selected text goes into the draft's method
    // unchanged, so rewording one changes what is sent.
    AppComboBox* method = dialogChoiceBox(
        paymentTexts::methodBox, {QStringLiteral("Bank Transfer"), QStringLiteral("Cheque"),
                                  QStringLiteral("Cash"), QStringLiteral("Card")});
    method->setAccessibleName(paymentTexts::methodLabel);
    dialog->addField(paymentTexts::methodLabel, method, &QComboBox::currentIndexChanged, {});
    QLineEdit* reference =
        dialog->addTextField(paymentTexts::referenceLabel, paymentTexts::referenceField);

    dialog->setRequest([bills, bill, amount, method, reference,
                        notifier]() -> QCoro::Task<std::optional<QString>> {
        const int index = bill->currentIndex();
        const std::optional<double> value = parseDecimal(amount->text());
        // An amount that does not parse ends the request here, unlike tax and freight in the bill
        // dialog, which fall back to 0.
        if (index < 0 || index >= bills.size() || !value)
            co_return paymentTexts::paymentFailed;
        const SupplierBill& chosen = bills[index];
        SupplierPaymentDraft draft{.amount = *value,
                                   .billId = chosen.id,
                                   .method = method->currentText(),
                                   .paymentDate = QDateTime::currentDateTime(),
                                   .reference = reference->text().trimmed(),
                                   .supplierId = chosen.supplierId};
        // The supplier was taken from the chosen bill, not asked for, so the payment names the
        // same supplier as its bill.
        const WriteOutcome outcome = co_await notifier->createPayment(draft);
        co_return billWriteFailure(paymentTexts::paymentFailed, outcome);
    });
    return dialog;
}

} // namespace kiv
