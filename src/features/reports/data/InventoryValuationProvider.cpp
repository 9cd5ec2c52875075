#include "features/reports/data/InventoryValuationProvider.h"

#include "features/reports/data/ReportLoad.h"

namespace kiv {

QCoro::Task<QList<InventoryValuationLine>>
loadInventoryValuation(std::shared_ptr<ApiClient> client) {
    const Json answer = co_await fetchReportAnswer(std::move(client), inventoryValuationPath);
    co_return readReportList<InventoryValuationLine>(answer, &InventoryValuationLine::fromJson);
}

} // namespace kiv
