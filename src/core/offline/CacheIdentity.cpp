/*
 * Converts the session identifiers between an ApiSession, a CacheIdentity and JSON. Reading is
 * strict and throws ReadError at the first bad field, so a caller gets a whole identity or none.
 * Writing sets all five keys, with null for an absent company or store, which is the form that
 * reading accepts.
 */
#include "core/offline/CacheIdentity.h"

#include "core/utils/StrictJson.h"

namespace kiv {

namespace {

using strictjson::ReadError;

// Only presence and type are checked, so an empty string passes.
QString requiredText(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        throw ReadError(QStringLiteral("\"%1\" must be text").arg(QLatin1String(key)));
    return toQString(it->get<std::string>());
}

// A missing key is refused while an explicit null gives nullopt: {"storeId": null} reads as no
// store, but {} throws.
std::optional<QString> textOrNull(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end())
        throw ReadError(QStringLiteral("\"%1\" is missing").arg(QLatin1String(key)));
    if (it->is_null())
        return std::nullopt;
    if (!it->is_string())
        throw ReadError(QStringLiteral("\"%1\" must be text or null").arg(QLatin1String(key)));
    return toQString(it->get<std::string>());
}

Json textOrNull(const std::optional<QString>& value) {
    return value ? Json(toStd(*value)) : Json(nullptr);
}

} // namespace

std::optional<CacheIdentity> CacheIdentity::of(const std::optional<ApiSession>& session) {
    if (!session)
        return std::nullopt;
    return CacheIdentity{session->tenantId, session->companyId, session->storeId, session->userId,
                         session->deviceId};
}

void CacheIdentity::writeTo(Json& object) const {
    object["tenantId"] = toStd(tenantId);
    object["companyId"] = textOrNull(companyId);
    object["storeId"] = textOrNull(storeId);
    object["userId"] = toStd(userId);
    object["deviceId"] = toStd(deviceId);
}

CacheIdentity CacheIdentity::readFrom(const Json& object) {
    if (!object.is_object())
        throw ReadError(QStringLiteral("The identity is not an object"));
    // Braces evaluate their items left to right, so with several bad fields the error names the
    // first in this order.
    return CacheIdentity{requiredText(object, "tenantId"), textOrNull(object, "companyId"),
                         textOrNull(object, "storeId"), requiredText(object, "userId"),
                         requiredText(object, "deviceId")};
}

} // namespace kiv
