#pragma once

namespace kiv::standin {

class StandInServer;

// The inventory health reports (stock aging, lot expiry, count variances, replenishment work,
// lot and serial trace) and the reservation report, each with its CSV export, derived per
// store from the stock ledger (StockLedger.h), the stocktakes, the replenishment work, the
// dispatches and the lots and serials seeded here.
void registerHealthReportRoutes(StandInServer& server);

} // namespace kiv::standin
