/*
 * Wraps the JSON object in JsonFields and lets the shared read() fill the line.
 */
#include "features/reports/domain/CountVarianceReportLine.h"

#include "features/reports/domain/ReportFields.h"

namespace kiv {

CountVarianceReportLine CountVarianceReportLine::fromJson(const Json& object) {
    return read(reportfields::JsonFields(object));
}

} // namespace kiv
