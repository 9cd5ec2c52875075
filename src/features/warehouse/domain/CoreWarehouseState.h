#pragma once

#include "features/warehouse/domain/WarehouseLocation.h"

#include <QList>
#include <QString>

#include <optional>

namespace kiv {

// The core platform's active warehouses of the session's company (read only).
struct CoreWarehouseState {
    QList<WarehouseLocation> warehouses = {};
    std::optional<QString> message = {}; // of the last failed load

    bool operator==(const CoreWarehouseState&) const = default;
};

} // namespace kiv
