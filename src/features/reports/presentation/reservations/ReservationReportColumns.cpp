/*
 * Defines the table layout of the reservation report: each column pairs a heading and a width with
 * a function that turns one report line into cell text. The functions capture nothing and work
 * only on the line they are given, so the list stays valid after the call that built it.
 */
#include "features/reports/presentation/reservations/ReservationReportColumns.h"

#include "core/utils/QuantityText.h"
#include "features/reports/domain/ReportCellText.h"
#include "features/reports/presentation/ReportListView.h"

namespace kiv {

QList<StickyTableColumn<ReservationReportLine>> reservationColumns() {
    using Line = ReservationReportLine;
    // The list order is the column order, and the widths add up to 1360. Only the two quantities
    // are right-aligned, so their figures line up at the right edge. The creation time is
    // formatted as local time, and a line without a lot number shows reportNoValue in place of an
    // empty cell.
    return {
        plainReportColumn<Line>(QStringLiteral("Created"), 170,
                                [](const Line& l) { return localDateTimeText(l.createdAt); }),
        plainReportColumn<Line>(QStringLiteral("Product"), 220,
                                [](const Line& l) { return l.productName; }),
        plainReportColumn<Line>(QStringLiteral("Variant"), 150,
                                [](const Line& l) { return l.variantSku; }),
        plainReportColumn<Line>(QStringLiteral("Location"), 120,
                                [](const Line& l) { return l.locationCode; }),
        plainReportColumn<Line>(QStringLiteral("Demand"), 120,
                                [](const Line& l) { return l.demandType; }),
        plainReportColumn<Line>(QStringLiteral("Reference"), 140,
                                [](const Line& l) { return l.demandReference; }),
        plainReportColumn<Line>(QStringLiteral("Status"), 110,
                                [](const Line& l) { return l.status; }),
        plainReportColumn<Line>(
            QStringLiteral("Reserved"), 100, [](const Line& l) { return quantityText(l.quantity); },
            Qt::AlignRight),
        plainReportColumn<Line>(
            QStringLiteral("Remaining"), 100,
            [](const Line& l) { return quantityText(l.remainingQuantity); }, Qt::AlignRight),
        plainReportColumn<Line>(QStringLiteral("Lot"), 130,
                                [](const Line& l) { return textOr(l.lotNumber, reportNoValue); }),
    };
}

} // namespace kiv
