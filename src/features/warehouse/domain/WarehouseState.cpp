/*
 * Builds the next warehouse state from the current one and a set of changes, leaving the current
 * one untouched.
 */
#include "features/warehouse/domain/WarehouseState.h"

namespace kiv {

WarehouseState WarehouseState::copyWith(const Changes& changes) const {
    WarehouseState copy = *this;
    // An empty list that is given replaces the old one; only an unset optional keeps it.
    if (changes.warehouses)
        copy.warehouses = *changes.warehouses;
    if (changes.bins)
        copy.bins = *changes.bins;
    if (changes.dispatchTasks)
        copy.dispatchTasks = *changes.dispatchTasks;
    if (changes.isLoading)
        copy.isLoading = *changes.isLoading;
    if (changes.usingOfflineSnapshot)
        copy.usingOfflineSnapshot = *changes.usingOfflineSnapshot;
    if (changes.clearLoadError)
        copy.loadError.reset();
    // The clear switch wins when a new message is given in the same change.
    if (changes.clearOperationError)
        copy.operationError.reset();
    else if (changes.operationError)
        copy.operationError = changes.operationError;
    if (changes.clearDispatchError)
        copy.dispatchError.reset();
    else if (changes.dispatchError)
        copy.dispatchError = changes.dispatchError;
    return copy;
}

} // namespace kiv
