#pragma once

#include "core/api/StoreScope.h"
#include "core/state/ProviderContainer.h"

#include <QCoroTask>

namespace kiv {

// Switches the session to store (new company and store, no offline grant) and asks for a new
// grant for it in the background; returns at once. Does nothing without a session or when
// store is already selected.
void selectStoreScope(state::ProviderContainer& container, const StoreScope& store);

// The grant request of a store switch: asks for a grant for the session's store and stores it
// only while storeId is still the selected store, so of two quick switches only the grant of
// the store chosen last is kept. Every failure leaves the session without a grant, silently.
QCoro::Task<> refreshOfflineAuthorization(state::ProviderContainer& container, QString storeId);

} // namespace kiv
