/*
 * Reads a supplier payment from JSON; only reference may be absent. The status is stored as
 * display text, so code comparing it must use "Pending Approval", not the service's
 * "pending_approval".
 */
#include "features/procurement/domain/SupplierPayment.h"

#include "core/utils/StrictJson.h"
#include "features/procurement/domain/StatusLabel.h"

namespace kiv {

SupplierPayment SupplierPayment::fromJson(const Json& object) {
    using namespace strictjson;
    requireObject(object, "supplier payment");
    return SupplierPayment{
        .id = requireText(object, "id"),
        .paymentNumber = requireText(object, "paymentNumber"),
        .supplierId = requireText(object, "supplierId"),
        .amount = requireDecimal(object, "amount"),
        .status = statusLabel(requireText(object, "status")),
        .method = requireText(object, "method"),
        .paymentDate = requireDateTime(object, "paymentDate"),
        .reference = optionalText(object, "reference"),
    };
}

} // namespace kiv
