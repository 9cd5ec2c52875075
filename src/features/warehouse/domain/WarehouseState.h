#pragma once

#include "features/warehouse/domain/BinLocation.h"
#include "features/warehouse/domain/DispatchTask.h"
#include "features/warehouse/domain/WarehouseLocation.h"

#include <QList>
#include <QString>

#include <optional>

namespace kiv {

// The warehouses, bins and dispatches of the session's store, replaced whole on every change.
struct WarehouseState {
    QList<WarehouseLocation> warehouses = {};
    QList<BinLocation> bins =
        {}; // in warehouse order, each warehouse's bins as the service lists them
    QList<DispatchTask> dispatchTasks = {};
    bool isLoading = false;
    std::optional<QString> loadError = {};      // of the last failed load
    std::optional<QString> operationError = {}; // of the last failed dispatch operation
    bool usingOfflineSnapshot = false;          // dispatches (and bins) come from the snapshot
    std::optional<QString> dispatchError = {};  // the dispatch list alone failed to load

    // A value left empty is kept. The load error cannot be set here, only kept or cleared;
    // the operation and dispatch errors are cleared by their switches, else replaced when
    // given, else kept.
    struct Changes {
        std::optional<QList<WarehouseLocation>> warehouses = {};
        std::optional<QList<BinLocation>> bins = {};
        std::optional<QList<DispatchTask>> dispatchTasks = {};
        std::optional<bool> isLoading = {};
        std::optional<QString> operationError = {};
        std::optional<bool> usingOfflineSnapshot = {};
        std::optional<QString> dispatchError = {};
        bool clearLoadError = false;
        bool clearOperationError = false;
        bool clearDispatchError = false;
    };
    WarehouseState copyWith(const Changes& changes) const;

    // The state of a store whose load has just begun: empty lists, loading, no errors.
    static WarehouseState freshLoading() { return WarehouseState{.isLoading = true}; }

    bool operator==(const WarehouseState&) const = default;
};

} // namespace kiv
