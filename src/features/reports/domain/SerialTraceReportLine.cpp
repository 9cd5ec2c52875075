/*
 * Builds a serial trace line from a JSON object through the shared field reader.
 */
#include "features/reports/domain/SerialTraceReportLine.h"

#include "features/reports/domain/ReportFields.h"

namespace kiv {

SerialTraceReportLine SerialTraceReportLine::fromJson(const Json& object) {
    return read(reportfields::JsonFields(object));
}

} // namespace kiv
