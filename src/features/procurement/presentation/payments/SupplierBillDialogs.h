#pragma once

#include "features/procurement/domain/PurchaseOrder.h"
#include "features/procurement/domain/SupplierBill.h"

#include <QList>

class QWidget;

namespace kiv {

class FieldDialog;
class SupplierPaymentNotifier;

// "New supplier bill" for one of orders (none empty): the chosen order's total as subtotal,
// tax and freight; it creates the bill through notifier and stays open with the reason when
// that fails. Opened by the caller.
FieldDialog* newSupplierBillDialog(QWidget* page, const QList<PurchaseOrder>& orders,
                                   SupplierPaymentNotifier* notifier);

// "Record supplier payment" against one of bills (none empty): an amount above 0 and at most
// what the chosen bill still owes, the method and a reference.
FieldDialog* supplierPaymentDialog(QWidget* page, const QList<SupplierBill>& bills,
                                   SupplierPaymentNotifier* notifier);

} // namespace kiv
