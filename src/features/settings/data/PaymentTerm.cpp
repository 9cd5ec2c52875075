/*
 * Converts a payment term between its struct and the service's JSON. Reading is strict about
 * required fields and integer ranges, but lenient about the discount percentage, which becomes
 * absent when unreadable. Writing leaves out the id and sends absent discounts as null.
 */
#include "features/settings/data/PaymentTerm.h"

#include "core/utils/DecimalText.h"
#include "core/utils/StrictJson.h"

#include <cmath>
#include <limits>

namespace kiv {

namespace {

// Checks the range before narrowing, since a plain cast would silently change the value:
// 2147483648 does not fit a 32-bit int and throws, naming the key.
int asInt(qint64 value, const char* key) {
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        throw strictjson::ReadError(
            QStringLiteral("\"%1\" is out of range.").arg(QLatin1String(key)));
    return int(value);
}

// Absent when the key is absent, null or does not read as a decimal; never fails.
std::optional<double> discountPercentOf(const Json& object) {
    const auto it = object.find("discountPercent");
    if (it == object.end() || it->is_null())
        return std::nullopt;
    // The percentage may arrive as a JSON number or as text; both 2.5 and "2.5" give 2.5.
    if (it->is_number()) {
        const double value = it->get<double>();
        return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
    }
    return parseDecimal(textForm(*it));
}

} // namespace

Json PaymentTerm::toJson() const {
    Json body = Json::object();
    body["code"] = toStd(code);
    body["displayName"] = toStd(displayName);
    body["dueDays"] = dueDays;
    // The test is for presence, not for a nonzero value, so a discount of 0 is sent as text and
    // not as null.
    body["discountPercent"] = discountPercent ? Json(toStd(decimalText(*discountPercent))) : Json();
    body["discountDays"] = discountDays ? Json(*discountDays) : Json();
    body["isActive"] = isActive;
    body["isSystemDefault"] = isSystemDefault;
    body["sortOrder"] = sortOrder;
    return body;
}

PaymentTerm PaymentTerm::fromJson(const Json& object) {
    using namespace strictjson;
    requireObject(object, "payment term");
    const std::optional<qint64> discountDays = optionalInteger(object, "discountDays");
    // Fields are read in the order written, so the first bad one decides the error. Missing
    // optional fields fall back: isActive to true, isSystemDefault to false and sortOrder to 0.
    return PaymentTerm{
        .id = requireText(object, "id"),
        .code = requireText(object, "code"),
        .displayName = requireText(object, "displayName"),
        .dueDays = asInt(requireInteger(object, "dueDays"), "dueDays"),
        .discountPercent = discountPercentOf(object),
        .discountDays =
            discountDays ? std::optional<int>(asInt(*discountDays, "discountDays")) : std::nullopt,
        .isActive = optionalBool(object, "isActive", true),
        .isSystemDefault = optionalBool(object, "isSystemDefault", false),
        .sortOrder = asInt(optionalInteger(object, "sortOrder").value_or(0), "sortOrder"),
    };
}

} // namespace kiv
