#pragma once

#include "standin/RequestScope.h"
#include "standin/StandInJson.h"
#include "standin/StandInReply.h"

#include <QString>

#include <optional>

namespace kiv::standin {

class StandInServer;

// Returns, quarantine and replenishment of the selected store:
//
//   POST "/api/v1/kiv/inventory/returns"       {"return_number", "idempotency_key",
//        "source_dispatch_id", "warehouse_id", "quarantine_location_id", "lines": [one
//        {"dispatch_item_id", "quantity", "reason", "serial_ids"}]}: a line of one of the
//        store's dispatched orders, at most what is still out of it (dispatched less what
//        earlier returns took back), with a reason, into a bin of kind "quarantine" (or
//        "damaged") of that warehouse; the goods go into the bin and wait there as a quarantine
//        item, and the return is kept under "customer_returns"
//   GET  "/api/v1/kiv/inventory/quarantine"    items, "?status=" filters
//   POST "/api/v1/kiv/inventory/quarantine/:id/actions"  the proposal of an approved
//        write-off or disposition request: "write_off" books the rest out, "restock" moves
//        it to "stock_location_id" (an active bin outside quarantine), any other action books it
//        out under its own name
//   POST "/api/v1/kiv/inventory/replenishment-tasks"     {"idempotency_key",
//        "product_variant_id", "shortage_quantity", "work_type", "source", and for an
//        "internal_transfer" "warehouse_id", "from_stock_location_id",
//        "to_stock_location_id"} -> {"id", "linked_work_id", "work_type", "status"}
//   POST "/api/v1/kiv/inventory/replenishment-transfer-tasks/:id/actions"
//        {"action": "execute"|"cancel", ["reason"]}: executing moves the shortage quantity
void registerInventoryExceptionRoutes(StandInServer& server);

// Receives the return that a body of POST ".../returns" describes, as the user and in the store
// of scope, with that route's checks and answer (the permission is the caller's to check).
StandInReply receiveCustomerReturn(StandInServer& server, const RequestScope& scope,
                                   const Json& body);

// The refusal that executing a disposition proposal for the store's quarantine item would meet
// now (no such item, one already dealt with, no action, a restock bin that cannot take it), or
// none.
std::optional<StandInReply> dispositionRefusal(StandInServer& server, const QString& storeId,
                                               const QString& itemId, const Json& proposal);

} // namespace kiv::standin
