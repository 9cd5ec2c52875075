#pragma once

#include "core/api/ApiSession.h"
#include "core/utils/Json.h"

#include <QString>

#include <optional>

namespace kiv {

// Whose offline work something is: the session identifiers that a cache file and every
// captured command are filed under.
struct CacheIdentity {
    QString tenantId = {};
    std::optional<QString> companyId = {};
    std::optional<QString> storeId = {};
    QString userId = {};
    QString deviceId = {};

    // None while signed out.
    static std::optional<CacheIdentity> of(const std::optional<ApiSession>& session);

    // Adds "tenantId", "companyId", "storeId", "userId", "deviceId" to object, in that order.
    void writeTo(Json& object) const;
    // Strict: tenant, user and device must be texts, company and store texts or null.
    static CacheIdentity readFrom(const Json& object);

    bool operator==(const CacheIdentity&) const = default;
};

} // namespace kiv
