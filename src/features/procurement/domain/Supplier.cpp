/*
 * Reads suppliers from JSON and makes changed copies of them. Only id and name must be present;
 * the other fields read fall back to empty text, a default or none.
 */
#include "features/procurement/domain/Supplier.h"

#include "core/utils/StrictJson.h"

namespace kiv {

Supplier Supplier::copyWith(const Changes& changes) const {
    Supplier copy = *this;
    // An unset change keeps the current term name. The copy carries every other field over,
    // defaultPaymentTermId included.
    if (changes.defaultPaymentTerm)
        copy.defaultPaymentTerm = *changes.defaultPaymentTerm;
    return copy;
}

Supplier Supplier::fromJson(const Json& object, const QString& termWhenAbsent) {
    using namespace strictjson;
    requireObject(object, "supplier");
    return Supplier{
        .id = requireText(object, "id"),
        .name = requireText(object, "name"),
        .contactName = optionalText(object, "contactName").value_or(QString()),
        .email = optionalText(object, "email").value_or(QString()),
        .phone = optionalText(object, "phone").value_or(QString()),
        .address = optionalText(object, "address").value_or(QString()),
        .defaultPaymentTerm = optionalText(object, "defaultPaymentTerm").value_or(termWhenAbsent),
        .defaultPaymentTermId = optionalText(object, "defaultPaymentTermId"),
        .status = optionalText(object, "status").value_or(QStringLiteral("active")),
    };
}

} // namespace kiv
