/*
 * Switches the session's store and then fetches an offline grant for it without holding up the
 * caller. The session provider is the shared state: selectStoreScope writes the new store there,
 * and refreshOfflineAuthorization reads it before and after its request, so an answer for a store
 * since left is dropped.
 */
#include "core/api/StoreSelection.h"

#include "core/api/ApiClientProvider.h"
#include "core/api/ApiSession.h"
#include "core/api/OfflineAuthorization.h"

#include <QPointer>

namespace kiv {

QCoro::Task<> refreshOfflineAuthorization(state::ProviderContainer& container, QString storeId) {
    // The container may be destroyed during the wait; after it, only the guard can tell, so the
    // reference is not used again.
    QPointer<state::ProviderContainer> guard(&container);
    const std::optional<ApiSession> session = container.read(apiSessionProvider);
    if (!session || session->storeId != storeId)
        co_return;
    try {
        auto client = container.read(apiClientProvider);
        const ApiResponse answer = co_await client->post(
            OfflineAuthorization::path, OfflineAuthorization::requestBody(session->deviceId));
        if (!guard)
            co_return;
        // Read again because a copy of the earlier session would undo changes made during the
        // wait.
        const std::optional<ApiSession> current = guard->read(apiSessionProvider);
        if (!current || current->storeId != storeId)
            co_return;
        const OfflineAuthorization grant = OfflineAuthorization::fromAnswer(answer.body);
        apiSessionProvider.set(
            *guard, current->copyWith({.offlineAuthorization = grant.grant,
                                       .offlineAuthorizationExpiresAt = grant.expiresAt}));
    } catch (...) {
    }
}

void selectStoreScope(state::ProviderContainer& container, const StoreScope& store) {
    const std::optional<ApiSession> session = container.read(apiSessionProvider);
    if (!session || session->storeId == store.id)
        return;
    // The old grant goes in the same update, so it is not paired with the new store. This must
    // precede the request, which ends at once when the session's store is not its storeId.
    apiSessionProvider.set(container, session->copyWith({.companyId = store.companyId,
                                                         .storeId = store.id,
                                                         .clearOfflineAuthorization = true}));
    // Nobody awaits this task, so it catches the failures of its request itself.
    refreshOfflineAuthorization(container, store.id);
}

} // namespace kiv
