#pragma once

#include "core/widgets/StickyTableColumn.h"
#include "features/reports/domain/ReservationReportLine.h"

#include <QList>
#include <QString>

namespace kiv {

// The texts and object names of the reservation report page, for the page and its tests.
namespace reservationreport {
inline const QString title = QStringLiteral("Reservation Report");
inline const QString subtitle = QStringLiteral("Durable allocation state for the selected store.");
inline const QString exportLabel = QStringLiteral("Export CSV");
inline const QString failureTitle = QStringLiteral("Reservation report could not be loaded");
inline const QString emptyText = QStringLiteral("No reservations are available.");
inline const QString objectPrefix = QStringLiteral("reservationReport");
inline const QString exportButton = QStringLiteral("reservationReportExportButton");
inline const QString table = QStringLiteral("reservationReportTable");
inline constexpr int headerHeight = 56;
inline constexpr int rowHeight = 48;
} // namespace reservationreport

// Created, Product, Variant, Location, Demand, Reference, Status, Reserved, Remaining, Lot.
QList<StickyTableColumn<ReservationReportLine>> reservationColumns();

} // namespace kiv
