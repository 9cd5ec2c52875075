/*
 * Builds a stock aging line from a JSON object through the shared reader.
 */
#include "features/reports/domain/StockAgingLine.h"

#include "features/reports/domain/ReportFields.h"

namespace kiv {

StockAgingLine StockAgingLine::fromJson(const Json& object) {
    return read(reportfields::JsonFields(object));
}

} // namespace kiv
