/*
 * Derives a changed session as a new value, leaving the original untouched.
 */
#include "core/api/ApiSession.h"

namespace kiv {

ApiSession ApiSession::copyWith(const Changes& changes) const {
    ApiSession copy = *this;
    // The test is for presence, so a given but empty string still replaces the old value.
    if (changes.companyId)
        copy.companyId = changes.companyId;
    if (changes.storeId)
        copy.storeId = changes.storeId;
    if (changes.clearOfflineAuthorization) {
        copy.offlineAuthorization.reset();
        copy.offlineAuthorizationExpiresAt.reset();
    } else {
        // Each is replaced alone: a new authorization given without an expiry keeps the old
        // expiry.
        if (changes.offlineAuthorization)
            copy.offlineAuthorization = changes.offlineAuthorization;
        if (changes.offlineAuthorizationExpiresAt)
            copy.offlineAuthorizationExpiresAt = changes.offlineAuthorizationExpiresAt;
    }
    return copy;
}

} // namespace kiv
