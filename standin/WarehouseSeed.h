#pragma once

#include "standin/StandInJson.h"

#include <string>

namespace kiv::standin {

// The warehouse area of the demo workspace: per store its warehouses (every status, one without
// bins, coordinates, only a latitude or none), their bins (every kind)
// and its dispatches (every status, one with two lines of one variant), and the core
// platform's warehouse list per tenant and company. Ids match the offline snapshot's.
//
//   {"warehouses": [...], "locations": [...], "dispatches": [...], "core_warehouses": [...]}
//
// Warehouses carry "store_id", bins "warehouse_id", dispatches "store_id", core warehouses
// "tenant_id" and "company_id"; every record is otherwise in the service's snake_case form.
Json warehouseSeed();

// Central Distribution Center's floor adds racks of placed bins to its first fifteen, then a
// few bins not placed yet; floorBinId(0) is the first added, ids count up from there.
inline constexpr int kFloorPlacedBins = 153;
inline constexpr int kFloorUnplacedBins = 12;
std::string floorBinId(int n);

} // namespace kiv::standin
