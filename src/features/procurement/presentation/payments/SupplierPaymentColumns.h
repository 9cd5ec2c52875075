#pragma once

#include "core/widgets/StickyTableColumn.h"
#include "features/procurement/domain/PurchaseOrder.h"
#include "features/procurement/domain/Supplier.h"
#include "features/procurement/domain/SupplierBill.h"
#include "features/procurement/domain/SupplierPayment.h"
#include "features/procurement/presentation/payments/SupplierBillRules.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

namespace kiv {

// What the bill cells read beside the bill, kept by the page and replaced before it sets
// the rows: the tables hold the loaded lists as they are, so a long list costs nothing until
// its rows are in view.
struct SupplierBillLooks {
    QDateTime now = QDateTime::currentDateTimeUtc();
    QSet<QString> busy = {}; // bills whose approval step is on its way
    bool writable = true;    // false while writes wait for a store's lists
    bool isBusy(const SupplierBill& bill) const { return !writable || busy.contains(bill.id); }
};

// The order numbers and supplier names of the payment history, looked up in the loaded lists
// when a row is first shown and kept until the lists change.
class SupplierPaymentLookups {
public:
    // True when the lists differ from those held (the found names are dropped then).
    bool hold(const QList<PurchaseOrder>& orders, const QList<Supplier>& suppliers);
    // "Allocated bills" when no loaded order has the payment's order id.
    QString orderNumberOf(const SupplierPayment& payment) const;
    // "Unknown supplier" when no loaded supplier has the payment's supplier id.
    QString supplierNameOf(const SupplierPayment& payment) const;

private:
    QList<PurchaseOrder> m_orders;
    QList<Supplier> m_suppliers;
    mutable QHash<QString, QString> m_orderNumbers;
    mutable QHash<QString, QString> m_supplierNames;
};

using BillActionHandler = std::function<void(const SupplierBill&, BillAction)>;

// Bill#, Supplier Invoice, Due, Total, Outstanding, Match, Status and Actions.
QList<StickyTableColumn<SupplierBill>>
supplierBillColumns(std::shared_ptr<const SupplierBillLooks> looks, BillActionHandler onAction);
// Payment#, PO Ref, Supplier, Amount, Method, Status, Payment Date and Reference.
QList<StickyTableColumn<SupplierPayment>>
supplierPaymentColumns(std::shared_ptr<const SupplierPaymentLookups> lookups);

} // namespace kiv
