/*
 * Holds the rules of the order form apart from its widgets: choosing defaults, adding up lines and
 * building the draft. The functions work only on their arguments and return new values, so the
 * page must store the result. Choices pass through withOrderDefaults() at each render and end up
 * in draftOrderOf() on saving.
 */
#include "features/procurement/presentation/neworder/OrderFormChoices.h"

#include "features/procurement/utils/DraftLineRules.h"

#include <algorithm>

namespace kiv {

namespace {

// The result points into the given list and is valid only while that list lives unchanged. Null
// means no id or no match.
const Supplier* supplierWithId(const QList<Supplier>& suppliers, const std::optional<QString>& id) {
    if (!id)
        return nullptr;
    for (const Supplier& supplier : suppliers) {
        if (supplier.id == *id)
            return &supplier;
    }
    return nullptr;
}

} // namespace

QStringList activeTermNames(const QList<PaymentTerm>& terms) {
    QStringList names;
    for (const PaymentTerm& term : terms) {
        if (term.isActive)
            names.append(term.displayName);
    }
    return names;
}

// Outdated ids are dropped first, then the supplier is settled before the term, because the term's
// default comes from the supplier.
OrderFormChoices withOrderDefaults(OrderFormChoices choices, const QList<Supplier>& suppliers,
                                   const QList<PaymentTerm>& terms,
                                   const QList<WarehouseLocation>& warehouses) {
    // A choice the lists no longer offer is made afresh: the form sends only what it shows.
    if (!supplierWithId(suppliers, choices.supplierId))
        choices.supplierId.reset();
    if (choices.warehouseId &&
        std::none_of(warehouses.begin(), warehouses.end(),
                     [&](const WarehouseLocation& w) { return w.id == *choices.warehouseId; }))
        choices.warehouseId.reset();
    // Taking the first supplier also replaces the term, even one chosen earlier.
    if (!choices.supplierId && !suppliers.isEmpty())
        choices = withSupplierChosen(choices, suppliers.first());
    const QStringList active = activeTermNames(terms);
    // With "Net 15" and "Net 60" active, a chosen "Net 60" stays. A chosen "Net 30" gives way to
    // the supplier's default if that is active, otherwise to "Net 15".
    if (!choices.term || !active.contains(*choices.term)) {
        const Supplier* supplier = supplierWithId(suppliers, choices.supplierId);
        if (supplier && active.contains(supplier->defaultPaymentTerm))
            choices.term = supplier->defaultPaymentTerm;
        else if (!active.isEmpty())
            choices.term = active.first();
        else
            choices.term.reset();
    }
    if (!choices.warehouseId && !warehouses.isEmpty())
        choices.warehouseId = warehouses.first().id;
    return choices;
}

// The default term is copied even if inactive; withOrderDefaults() replaces it afterwards.
OrderFormChoices withSupplierChosen(OrderFormChoices choices, const Supplier& supplier) {
    choices.supplierId = supplier.id;
    choices.term = supplier.defaultPaymentTerm;
    return choices;
}

// No lines give a default Money value.
Money orderFormTotal(const QList<OrderFormLine>& lines) {
    Money total;
    for (const OrderFormLine& line : lines)
        total += draftLineTotal(line.quantity, line.unitCost);
    return total;
}

PurchaseOrder draftOrderOf(const OrderFormChoices& choices, const QList<OrderFormLine>& lines,
                           const QDateTime& expectedDelivery, const QString& notes,
                           const QList<PaymentTerm>& terms, qint64 epochMs, int year) {
    PurchaseOrder order;
    // The milliseconds make the id: 1700000000000 gives "po-1700000000000".
    order.id = QStringLiteral("po-%1").arg(epochMs);
    order.orderNumber = draftOrderNumber(epochMs, year);
    order.supplierId = choices.supplierId.value_or(QString());
    for (const OrderFormLine& line : lines) {
        PurchaseOrderItem item;
        item.productId = line.productId;
        // Text that cannot be read as a number counts as 0, so lines should be validated
        // beforehand, as save() does.
        item.quantity = readDraftDecimal(line.quantity).value_or(0);
        item.unitCost = readDraftDecimal(line.unitCost).value_or(0);
        order.items.append(item);
    }
    order.status = QStringLiteral("Draft");
    order.expectedDelivery = expectedDelivery;
    order.currencyCode = QStringLiteral("USD");
    // Stays unset when no warehouse was chosen, whereas a missing supplier becomes an empty id.
    order.warehouseId = choices.warehouseId;
    for (const PaymentTerm& term : terms) {
        if (choices.term && term.displayName == *choices.term) {
            order.paymentTermId = term.id;
            break;
        }
    }
    // Notes made up of blanks only leave the field unset.
    const QString trimmed = notes.trimmed();
    if (!trimmed.isEmpty())
        order.notes = trimmed;
    return order;
}

} // namespace kiv
