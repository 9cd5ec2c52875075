/*
 * Remembers the session's store when the form opens and compares it with the present one at each
 * check, so switching back makes the form current again without a reset. The container is held by
 * reference and must outlive the form.
 */
#include "core/api/StoreBoundForm.h"

#include "core/api/ApiSession.h"
#include "core/api/StoreScope.h"

namespace kiv {

namespace {

// Signed out and no store selected both give none, so a form opened in either state is current
// until a store is selected.
std::optional<QString> sessionStoreId(state::ProviderContainer& container) {
    const auto& session = container.read(apiSessionProvider);
    return session ? session->storeId : std::nullopt;
}

} // namespace

StoreBoundForm::StoreBoundForm(state::ProviderContainer& container)
    : m_container(container)
    , m_storeId(sessionStoreId(container)) {}

QString StoreBoundForm::storeName() const {
    for (const StoreScope& store : m_container.read(availableStoreScopesProvider)) {
        if (m_storeId && store.id == *m_storeId)
            return store.name;
    }
    // Reached when the form has no store or the list does not hold it.
    return QStringLiteral("the store it was opened in");
}

bool StoreBoundForm::isCurrent() const {
    return sessionStoreId(m_container) == m_storeId;
}

std::optional<QString> StoreBoundForm::refusal() const {
    if (isCurrent())
        return std::nullopt;
    // A single arg() fills both %1 places.
    return QStringLiteral("The store was changed: nothing was saved. This form belongs to %1; "
                          "switch back to %1 to save it.")
        .arg(storeName());
}

} // namespace kiv
