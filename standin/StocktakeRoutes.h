#pragma once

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
