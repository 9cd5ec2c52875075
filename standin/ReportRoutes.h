#pragma once

namespace kiv::standin {

class StandInServer;

// The dashboard figures and the inventory valuation with its CSV and PDF exports, computed
// from the stock ledger (StockLedger.h), the catalog's costs and the open dispatches.
void registerReportRoutes(StandInServer& server);

} // namespace kiv::standin
