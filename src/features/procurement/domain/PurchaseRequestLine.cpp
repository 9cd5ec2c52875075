/*
 * Reads one requisition line from JSON for PurchaseRequest::fromJson, which folds the first line
 * into its own fields and keeps the others whole; only notes may be absent.
 */
#include "features/procurement/domain/PurchaseRequestLine.h"

#include "core/utils/StrictJson.h"

namespace kiv {

PurchaseRequestLine PurchaseRequestLine::fromJson(const Json& object) {
    using namespace strictjson;
    requireObject(object, "line");
    return PurchaseRequestLine{
        .productId = requireText(object, "productId"),
        .quantity = requireDecimal(object, "quantity"),
        .estimatedUnitCost = requireDecimal(object, "estimatedUnitCost"),
        .notes = optionalText(object, "notes"),
    };
}

} // namespace kiv
