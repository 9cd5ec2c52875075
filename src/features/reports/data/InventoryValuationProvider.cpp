/*
 * Loads the valuation lines by passing the client and the fixed path to loadReportList, whose task
 * is returned unawaited.
 */
#include "features/reports/data/InventoryValuationProvider.h"

#include "features/reports/data/ReportListProvider.h"

namespace kiv {

QCoro::Task<QList<InventoryValuationLine>>
loadInventoryValuation(std::shared_ptr<ApiClient> client) {
    return loadReportList<InventoryValuationLine>(std::move(client), inventoryValuationPath);
}

} // namespace kiv
