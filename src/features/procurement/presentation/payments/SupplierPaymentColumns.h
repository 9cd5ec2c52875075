#pragma once

#include "core/widgets/StickyTableColumn.h"
#include "features/procurement/domain/SupplierBill.h"
#include "features/procurement/domain/SupplierPayment.h"
#include "features/procurement/presentation/payments/SupplierBillRules.h"

#include <QList>
#include <QString>

#include <functional>

namespace kiv {

// One row of the bills table.
struct SupplierBillRow {
    SupplierBill bill = {};
    bool overdue = false;
    bool busy = false; // its approval step is on its way, or writes wait
};

// One row of the payment history, with what the page looked up for it.
struct SupplierPaymentRow {
    SupplierPayment payment = {};
    QString orderNumber = {};  // "Allocated bills" when no loaded order matches
    QString supplierName = {}; // "Unknown supplier" when no loaded supplier matches
};

using BillActionHandler = std::function<void(const SupplierBill&, BillAction)>;

// Bill#, Supplier Invoice, Due, Total, Outstanding, Match, Status and Actions.
QList<StickyTableColumn<SupplierBillRow>> supplierBillColumns(BillActionHandler onAction);
// Payment#, PO Ref, Supplier, Amount, Method, Status, Payment Date and Reference.
QList<StickyTableColumn<SupplierPaymentRow>> supplierPaymentColumns();

} // namespace kiv
