#pragma once

#include "standin/StandInJson.h"
#include "standin/StandInReply.h"

#include <QString>

#include <optional>

namespace kiv::standin {

class StandInServer;

// The stock of the selected store (see StockLedger.h for what is kept):
//
//   GET  "/api/v1/kiv/inventory/balances"     on hand per variant and location
//   GET  "/api/v1/kiv/inventory/movements"    posted movements, newest first
//   GET  "/api/v1/kiv/inventory/low-stock"    products at or below their low threshold, per
//                                             warehouse ("status" "low" or "critical")
//   POST "/api/v1/kiv/inventory/transfers"    {"idempotency_key", "product_variant_id",
//        "from_stock_location_id", "to_stock_location_id", "quantity", "notes", "reference"}
//   POST "/api/v1/kiv/inventory/adjustments"  the proposal of an approved
//        "kiv.inventory.adjustment.post" request, with "X-Approval-Request-Id"
//
// Writes need "inventory.write" in the store and are done once per idempotency key.
void registerInventoryRoutes(StandInServer& server);

// The refusal that executing an adjustment proposal in the store would meet now (a delta that
// is no number or 0, an unknown variant or location, stock that would go below 0), or none.
std::optional<StandInReply> adjustmentRefusal(const Json& workspace, const QString& storeId,
                                              const Json& proposal);

} // namespace kiv::standin
