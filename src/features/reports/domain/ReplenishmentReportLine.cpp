/*
 * Reads a replenishment line from JSON; read() also picks which linked id it carries.
 */
#include "features/reports/domain/ReplenishmentReportLine.h"

#include "features/reports/domain/ReportFields.h"

namespace kiv {

ReplenishmentReportLine ReplenishmentReportLine::fromJson(const Json& object) {
    return read(reportfields::JsonFields(object));
}

} // namespace kiv
