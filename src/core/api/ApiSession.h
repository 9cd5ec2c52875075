#pragma once

#include "core/state/Providers.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace kiv {

// The signed-in identity that every request of the shared client carries. Immutable: a
// sign-in creates it, store switches and offline grants replace it with copies.
struct ApiSession {
    QString accessToken = {};
    QString userId = {};
    QString tenantId = {};
    std::optional<QString> companyId = {};
    std::optional<QString> storeId = {};
    QString deviceId = {};
    std::optional<QString> offlineAuthorization = {};
    std::optional<QDateTime> offlineAuthorizationExpiresAt = {};

    // What a copy replaces. A field left empty keeps its value, so a copy can never remove a
    // company or a store; clearOfflineAuthorization empties both offline fields whatever else
    // is given for them.
    struct Changes {
        std::optional<QString> companyId = {};
        std::optional<QString> storeId = {};
        std::optional<QString> offlineAuthorization = {};
        std::optional<QDateTime> offlineAuthorizationExpiresAt = {};
        bool clearOfflineAuthorization = false;
    };

    ApiSession copyWith(const Changes& changes) const;

    bool operator==(const ApiSession&) const = default;
};

// Nothing while signed out. Every set counts as a change, also one with equal values. A
// session with another access token (or none) ends what was kept for the previous one; a store
// switch or a new offline grant keeps the token and so keeps it.
inline const state::StateProvider<std::optional<ApiSession>> apiSessionProvider{
    "apiSession", [](state::Ref&) { return std::optional<ApiSession>(); },
    [](const std::optional<ApiSession>& session) {
        return session ? session->accessToken : QString();
    }};

} // namespace kiv
