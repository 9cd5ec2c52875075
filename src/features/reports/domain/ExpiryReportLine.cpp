/*
 * Reads an expiry line from JSON by handing read() a JsonFields over the object.
 */
#include "features/reports/domain/ExpiryReportLine.h"

#include "features/reports/domain/ReportFields.h"

namespace kiv {

ExpiryReportLine ExpiryReportLine::fromJson(const Json& object) {
    return read(reportfields::JsonFields(object));
}

} // namespace kiv
