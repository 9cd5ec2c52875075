/*
 * Reads a valuation line from JSON; the keys and fallbacks are those of read().
 */
#include "features/reports/domain/InventoryValuationLine.h"

#include "features/reports/domain/ReportFields.h"

namespace kiv {

InventoryValuationLine InventoryValuationLine::fromJson(const Json& object) {
    return read(reportfields::JsonFields(object));
}

} // namespace kiv
