/*
 * Reads a lot's line from JSON through read(), with JsonFields as reader.
 */
#include "features/reports/domain/LotTraceReportLine.h"

#include "features/reports/domain/ReportFields.h"

namespace kiv {

LotTraceReportLine LotTraceReportLine::fromJson(const Json& object) {
    return read(reportfields::JsonFields(object));
}

} // namespace kiv
