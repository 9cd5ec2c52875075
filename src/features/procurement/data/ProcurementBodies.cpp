/*
 * Builds the JSON bodies for procurement requests: suppliers, purchase orders, goods receiving,
 * requisitions, actions, bills and payments. Builders that must check dates, numbers or lines
 * return an optional and give nothing when the input cannot be sent, so callers have to test the
 * result. One bad line rejects the whole body instead of being dropped. Receiving takes two steps:
 * receivingLines() checks and builds the lines, and receivingBody() wraps them.
 */
#include "features/procurement/data/ProcurementBodies.h"

#include "core/utils/DecimalText.h"
#include "core/utils/IsoTime.h"

#include <cmath>

namespace kiv {

namespace {

// Only a missing value becomes null; a present but empty text is sent as "". The key is written
// either way.
Json textOrNull(const std::optional<QString>& text) {
    return text ? Json(toStd(*text)) : Json();
}

// Rejects NaN and both infinities, which have no decimal form to send.
bool allFinite(std::initializer_list<double> values) {
    for (double value : values) {
        if (!std::isfinite(value))
            return false;
    }
    return true;
}

// Quantities and money leave as JSON strings, not numbers, so decimalText() alone decides their
// digits.
Json decimal(double value) {
    return toStd(decimalText(value));
}

} // namespace

// Checks nothing, so it returns a plain body; blank contact fields go out as empty strings.
Json supplierBody(const Supplier& supplier) {
    Json body = Json::object();
    body["name"] = toStd(supplier.name);
    body["contactName"] = toStd(supplier.contactName);
    body["email"] = toStd(supplier.email);
    body["phone"] = toStd(supplier.phone);
    body["address"] = toStd(supplier.address);
    body["defaultPaymentTermId"] = textOrNull(supplier.defaultPaymentTermId);
    return body;
}

std::optional<Json> purchaseOrderBody(const PurchaseOrder& order) {
    // Also guards the dereference of paymentTermId further down, so the two must stay together.
    if (!order.paymentTermId || !order.expectedDelivery.isValid())
        return std::nullopt;
    Json items = Json::array();
    for (const PurchaseOrderItem& item : order.items) {
        if (!allFinite({item.quantity, item.unitCost}))
            return std::nullopt;
        Json line = Json::object();
        line["productId"] = toStd(item.productId);
        line["quantity"] = decimal(item.quantity);
        line["unitCost"] = decimal(item.unitCost);
        items.push_back(std::move(line));
    }
    Json body = Json::object();
    body["orderNumber"] = toStd(order.orderNumber);
    body["supplierId"] = toStd(order.supplierId);
    body["warehouseId"] = textOrNull(order.warehouseId);
    body["currencyCode"] = toStd(order.currencyCode);
    body["expectedDelivery"] = toStd(isoDate(order.expectedDelivery));
    body["paymentTermId"] = toStd(*order.paymentTermId);
    body["notes"] = textOrNull(order.notes);
    body["sourceRequestId"] = textOrNull(order.sourceRequestId);
    body["items"] = std::move(items);
    return body;
}

// The four input lists run parallel to order.items: index i in each belongs to order line i.
// Nothing is returned both for invalid input and when no line has a quantity, so a caller cannot
// tell these apart from the result.
std::optional<Json> receivingLines(const PurchaseOrder& order, const ReceivingInput& input) {
    const qsizetype count = order.items.size();
    // A length mismatch would pair quantities with the wrong order line or read past the end of a
    // list.
    if (input.accepted.size() != count || input.binIds.size() != count ||
        input.rejected.size() != count || input.reasons.size() != count)
        return std::nullopt;
    Json lines = Json::array();
    for (qsizetype i = 0; i < count; ++i) {
        const double accepted = input.accepted.at(i);
        const double rejected = input.rejected.at(i);
        // The finite test is needed beside the sign tests, because NaN is not less than zero and
        // would pass them.
        if (!allFinite({accepted, rejected}) || accepted < 0 || rejected < 0)
            return std::nullopt;
        // Comes before the id and bin checks, so an untouched line needs neither.
        if (accepted == 0 && rejected == 0)
            continue;
        const PurchaseOrderItem& item = order.items.at(i);
        const QString& bin = input.binIds.at(i);
        // A bin is required only for accepted goods. With 0 accepted and 2 rejected, a blank bin
        // passes and is sent as it stands; trimming serves the test alone.
        if (!item.id || item.id->isEmpty() || (accepted > 0 && bin.trimmed().isEmpty()))
            return std::nullopt;
        Json line = Json::object();
        line["purchaseOrderLineId"] = toStd(*item.id);
        line["stockLocationId"] = toStd(bin);
        line["acceptedQuantity"] = decimal(accepted);
        line["rejectedQuantity"] = decimal(rejected);
        line["rejectionReason"] = textOrNull(input.reasons.at(i));
        lines.push_back(std::move(line));
    }
    if (lines.empty())
        return std::nullopt;
    return lines;
}

// Inserts the lines unchecked, so they should come from receivingLines().
Json receivingBody(const QString& purchaseOrderId, const QString& warehouseId, const Json& lines) {
    Json body = Json::object();
    body["purchaseOrderId"] = toStd(purchaseOrderId);
    body["warehouseId"] = toStd(warehouseId);
    body["lines"] = lines;
    return body;
}

std::optional<Json> requisitionBody(const PurchaseRequest& request) {
    if (!request.requiredBy.isValid())
        return std::nullopt;
    Json items = Json::array();
    const QList<PurchaseRequestLine> lines = request.items();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const PurchaseRequestLine& line = lines.at(i);
        if (!allFinite({line.quantity, line.estimatedUnitCost}))
            return std::nullopt;
        Json item = Json::object();
        item["productId"] = toStd(line.productId);
        item["quantity"] = decimal(line.quantity);
        item["estimatedUnitCost"] = decimal(line.estimatedUnitCost);
        // The first item's own note is never sent: it goes out as null, and later items send
        // theirs. The request's notes travel separately in the body.
        item["notes"] = i == 0 ? Json() : textOrNull(line.notes);
        items.push_back(std::move(item));
    }
    Json body = Json::object();
    body["department"] = toStd(request.department);
    body["costCenter"] = toStd(request.costCenter);
    body["urgency"] = toStd(request.urgency);
    body["requiredBy"] = toStd(isoDate(request.requiredBy));
    body["notes"] = textOrNull(request.notes);
    body["items"] = std::move(items);
    return body;
}

// The reason key is present even without a reason, with null as its value.
Json actionBody(const QString& action, const std::optional<QString>& reason) {
    Json body = Json::object();
    body["action"] = toStd(action);
    body["reason"] = textOrNull(reason);
    return body;
}

// Sends subtotal, tax and freight as separate amounts and adds no total.
std::optional<Json> supplierBillBody(const SupplierBillDraft& bill) {
    if (!bill.invoiceDate.isValid() ||
        !allFinite({bill.subtotal, bill.taxAmount, bill.freightAmount}))
        return std::nullopt;
    Json body = Json::object();
    body["supplierInvoiceNumber"] = toStd(bill.supplierInvoiceNumber);
    body["supplierId"] = toStd(bill.supplierId);
    body["purchaseOrderId"] = toStd(bill.purchaseOrderId);
    body["invoiceDate"] = toStd(isoDate(bill.invoiceDate));
    body["currencyCode"] = toStd(bill.currencyCode);
    body["subtotal"] = decimal(bill.subtotal);
    body["taxAmount"] = decimal(bill.taxAmount);
    body["freightAmount"] = decimal(bill.freightAmount);
    body["notes"] = nullptr;
    return body;
}

// The full amount goes to a single bill: a payment of 150 gives one allocation of 150. The amount
// appears only inside that allocation, not at the top level.
std::optional<Json> supplierPaymentBody(const SupplierPaymentDraft& payment) {
    if (!payment.paymentDate.isValid() || !allFinite({payment.amount}))
        return std::nullopt;
    Json allocation = Json::object();
    allocation["billId"] = toStd(payment.billId);
    allocation["amount"] = decimal(payment.amount);
    Json body = Json::object();
    body["supplierId"] = toStd(payment.supplierId);
    body["paymentDate"] = toStd(isoDate(payment.paymentDate));
    body["method"] = toStd(payment.method);
    body["reference"] = textOrNull(payment.reference);
    body["allocations"] = Json::array({std::move(allocation)});
    return body;
}

} // namespace kiv
