#pragma once

#include "standin/StandInJson.h"

#include <QString>

#include <optional>

namespace kiv::standin {

class StandInServer;

// Stocktakes (cycle counts) of the selected store; answers are camelCase, bodies snake_case:
//
//   GET  "/api/v1/kiv/inventory/stocktakes"       summaries: id, reference, mode, status,
//                                                 warehouseId, lineCount, countedCount,
//                                                 varianceCount
//   GET  "/api/v1/kiv/inventory/stocktakes/:id"   the summary with its "lines"
//   POST "/api/v1/kiv/inventory/stocktakes"       {"idempotency_key", "reference",
//        "warehouse_id", "mode"}: one line per balance of the warehouse; status "counting"
//   POST ".../:id/observations"                   {"stock_location_id", "product_variant_id",
//                                                 "counted_quantity", ["note"]}
//   POST ".../:id/actions"                        {"action": "submit"} counting -> submitted;
//        "approve" (an approved "kiv.inventory.stocktake.approve" request) -> approved;
//        "post" (an approved "kiv.inventory.stocktake.post" request) -> posted, the counted
//        variances booked as "stocktake" movements
void registerStocktakeRoutes(StandInServer& server);

} // namespace kiv::standin

namespace kiv::standin {

// Replays an offline "cycle_count_observation" of a stocktake in the store (its payload
// "stockLocationId", "productVariantId", "countedQuantity", optional "note"): records the count
// as the observation endpoint does and answers none; "rejected" when the stocktake is no
// longer counted, the line is not on it or the count is unusable. None also when the store
// has no such stocktake (the replay's general rules then decide).
std::optional<QString> replayStocktakeObservation(StandInServer& server, const QString& storeId,
                                                  const Json& command);

// An assigned count of the offline snapshot brought up to the stocktake's current line (its
// count); null once the stocktake is no longer being counted in that store. A count whose
// stocktake the stand-in does not keep is handed out as it was seeded.
Json liveAssignedCount(StandInServer& server, const QString& storeId, const Json& count);

} // namespace kiv::standin
