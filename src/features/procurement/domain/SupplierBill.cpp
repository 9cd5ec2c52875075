/*
 * Reads a supplier's bill from JSON and tells whether it is overdue. Every field read is required,
 * so a missing one throws instead of leaving a gap in the bill.
 */
#include "features/procurement/domain/SupplierBill.h"

#include "core/utils/StrictJson.h"

namespace kiv {

bool SupplierBill::isOverdue(const QDateTime& now) const {
    // Both comparisons are strict: a bill paid in full or overpaid is not overdue, nor is one due
    // exactly now. With 100 in total and 40 paid, 60 is owed, so it counts once dueDate is past.
    return totalAmount - paidAmount > 0 && dueDate < now;
}

SupplierBill SupplierBill::fromJson(const Json& object) {
    using namespace strictjson;
    requireObject(object, "supplier bill");
    SupplierBill bill{
        .id = requireText(object, "id"),
        .billNumber = requireText(object, "billNumber"),
        .supplierInvoiceNumber = requireText(object, "supplierInvoiceNumber"),
        .supplierId = requireText(object, "supplierId"),
        .currencyCode = requireText(object, "currencyCode"),
        .matchStatus = requireText(object, "matchStatus"),
        .status = requireText(object, "status"),
        .dueDate = requireDateTime(object, "dueDate"),
        .totalAmount = requireDecimal(object, "totalAmount"),
        .paidAmount = requireDecimal(object, "paidAmount"),
    };
    // Checked so that a malformed bill fails its list, though neither is kept.
    requireText(object, "purchaseOrderId");
    requireDateTime(object, "invoiceDate");
    return bill;
}

} // namespace kiv
