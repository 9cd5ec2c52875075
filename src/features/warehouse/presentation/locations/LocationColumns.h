#pragma once

#include "core/widgets/StickyTableColumn.h"
#include "features/warehouse/domain/BinLocation.h"
#include "features/warehouse/domain/WarehouseLocation.h"

#include <QHash>
#include <QList>

#include <functional>
#include <memory>

namespace kiv {

// What a bin row's menu offers.
enum class BinAction { Edit, ViewLabel, Delete };

using BinActionHandler = std::function<void(const BinLocation&, BinAction)>;
// The store's warehouses by id, refreshed by the page between renders.
using WarehousesById = std::shared_ptr<QHash<QString, WarehouseLocation>>;

// The ten columns of the locations table.
QList<StickyTableColumn<BinLocation>> locationColumns(WarehousesById warehouses,
                                                      BinActionHandler onAction);

} // namespace kiv
