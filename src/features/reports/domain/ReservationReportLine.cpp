/*
 * Reads a reservation line from JSON: JsonFields looks up the keys that read() names.
 */
#include "features/reports/domain/ReservationReportLine.h"

#include "features/reports/domain/ReportFields.h"

namespace kiv {

ReservationReportLine ReservationReportLine::fromJson(const Json& object) {
    return read(reportfields::JsonFields(object));
}

} // namespace kiv
