#pragma once

#include "standin/StandInJson.h"

#include <QString>

#include <optional>

namespace kiv::standin {

class StandInServer;

// The warehouse area: the store's warehouses, their bins and its dispatches, and the core
// platform's warehouse list.
//
//   GET    "/api/v1/kiv/warehouses"                              the store's warehouses
//   POST   "/api/v1/kiv/warehouses"                              201 the new warehouse
//   PATCH  "/api/v1/kiv/warehouses/:id"                          the updated warehouse
//   GET    "/api/v1/kiv/warehouses/:id/locations"                its bins
//   POST   "/api/v1/kiv/warehouses/:id/locations"                201 the new bin
//   PATCH  "/api/v1/kiv/warehouses/:id/locations/:binId"         the updated bin
//   DELETE "/api/v1/kiv/warehouses/:id/locations/:binId"         204
//   GET    "/api/v1/kiv/warehouse/dispatches"                    the store's dispatches
//   PATCH  "/api/v1/kiv/warehouse/dispatches/:id/items/:itemId"  {"is_picked", "resource_version"}
//   POST   "/api/v1/kiv/warehouse/dispatches/:id/pack"           the packed dispatch
//   POST   "/api/v1/kiv/warehouse/dispatches/:id/dispatch"       the shipped dispatch
//   POST   "/api/v1/kiv/warehouse/dispatches/:id/cancel"         {"reason"}: the cancelled one
//   GET    "/api/v1/warehouses"                                  the tenant's core warehouses
//
// Every endpoint needs a live session (401 "UNAUTHORIZED") of the tenant in "X-Tenant-Id"
// (403 "TENANT_MISMATCH"); those under "/api/v1/kiv/" also a store of that tenant in
// "X-Company-Id"/"X-Store-Id" (400 "STORE_SCOPE_REQUIRED", 403 "STORE_FORBIDDEN"), and they
// see only that store's records (404 "NOT_FOUND" for another's). Warehouse codes are unique
// in a store in any letter case (409 "WAREHOUSE_CODE_CONFLICT"); a bin code taken by another
// bin of the warehouse answers 409 "LOCATION_CODE_CONFLICT". A bin's PATCH with "warehouse_id"
// moves it into that warehouse of the store (400 for another), and a bin holding stock in the
// ledger can neither move nor be deleted (409 "LOCATION_NOT_EMPTY"); a pick whose
// "resource_version" is not the line's current one answers 409 "VERSION_CONFLICT" (a pick moves the
// version on). Packing needs a dispatch in "picking" with every line picked, shipping one in
// "packed", cancelling one neither shipped nor cancelled and a reason (409 "INVALID_STATE", 400).
// Shipping takes every line's quantity out of its bin in the stock ledger (a "sale" movement),
// all lines or none (409 "INSUFFICIENT_STOCK"), and marks the reservation "committed";
// cancelling marks it "released".
// The core list holds every company's warehouses, archived ones included.
//
// The seeded data lives in the workspace under "warehouse" (see WarehouseSeed.h).
void registerWarehouseRoutes(StandInServer& server);

// Replays an offline "pick_confirmation" (of a dispatch line) or "pack_evidence" (of a
// dispatch) in the store: "applied" once the dispatch shows it, "conflict" when the line's
// version moved on or the dispatch left picking, "rejected" for anything unusable; none when
// the store has no such line or dispatch (the replay's general rules then decide).
std::optional<QString> replayDispatchCommand(StandInServer& server, const QString& storeId,
                                             const Json& command);

// An assigned pick of the offline snapshot brought up to the line's current state (picked
// flag, version); null once its dispatch is no longer being picked in that store.
Json liveAssignedPick(StandInServer& server, const QString& storeId, const Json& pick);

// The stand-in's current record of one dispatch line, or null.
Json warehouseDispatchItem(StandInServer& server, const QString& dispatchId, const QString& itemId);

} // namespace kiv::standin
