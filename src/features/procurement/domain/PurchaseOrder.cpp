/*
 * Reads a purchase order from the service's JSON and sums its items into an order total. A missing
 * required field throws, so a caller gets either a complete order or none.
 */
#include "features/procurement/domain/PurchaseOrder.h"

#include "core/utils/StrictJson.h"
#include "features/procurement/domain/StatusLabel.h"

namespace kiv {

// Both factors become Money before they are multiplied, so the sum runs in Money rather than
// double: 3 at 2.50 plus 2 at 4.00 give 15.50.
Money PurchaseOrder::totalAmount() const {
    Money total;
    for (const PurchaseOrderItem& item : items)
        total += Money::fromDouble(item.quantity) * Money::fromDouble(item.unitCost);
    return total;
}

PurchaseOrder PurchaseOrder::fromJson(const Json& object) {
    using namespace strictjson;
    requireObject(object, "purchase order");
    // An absent status counts as "draft", which statusLabel turns into "Draft", the same text as
    // the field's default.
    PurchaseOrder order{
        .id = requireText(object, "id"),
        .orderNumber = requireText(object, "orderNumber"),
        .supplierId = requireText(object, "supplierId"),
        .items = readObjects(requireArray(object, "items"), "items", PurchaseOrderItem::fromJson),
        .status = statusLabel(optionalText(object, "status").value_or(QStringLiteral("draft"))),
        .expectedDelivery = requireDateTime(object, "expectedDelivery"),
        .currencyCode = requireText(object, "currencyCode"),
        .warehouseId = optionalText(object, "warehouseId"),
        .paymentTermId = optionalText(object, "paymentTermId"),
        .notes = optionalText(object, "notes"),
    };
    // Checked so that a malformed order fails its list, though nothing of these is kept.
    requireDateTime(object, "createdAt");
    requireText(object, "paymentTermName");
    requireInteger(object, "paymentDueDays");
    optionalInteger(object, "paymentDiscountDays");
    return order;
}

} // namespace kiv
