/*
 * Defines the columns of the inventory health tables, each as a header, a width and a function
 * from a line to its cell text. Two helper templates supply the product and variant columns for
 * the line types that have those fields. The order of a list is the order of its columns, and also
 * that of the texts cellTextsOf returns. Missing values get their substitute wording here, so the
 * line types can keep them absent.
 */
#include "features/reports/presentation/health/InventoryHealthColumns.h"

#include "core/utils/QuantityText.h"
#include "features/reports/domain/ReportCellText.h"
#include "features/reports/presentation/ReportListView.h"

namespace kiv {

namespace {

// QString::number ignores the locale, so 12345 becomes "12345" without group separators.
QString whole(qint64 value) {
    return QString::number(value);
}

// "Product" and "Variant", as every tab shows them.
template <class Line> StickyTableColumn<Line> productColumn(qreal width) {
    // The width is a parameter because the tables differ: 240 for stock aging and expiry, 220 for
    // the other four. Line needs a productName member, or the template does not compile.
    return plainReportColumn<Line>(QStringLiteral("Product"), width,
                                   [](const Line& l) { return l.productName; });
}

template <class Line> StickyTableColumn<Line> variantColumn(qreal width) {
    // Takes 160 in the stock aging and expiry tables and 150 in the others; Line needs a
    // variantSku member.
    return plainReportColumn<Line>(QStringLiteral("Variant"), width,
                                   [](const Line& l) { return l.variantSku; });
}

} // namespace

// The widths add up to 880 (240 + 160 + 130 + 100 + 170 + 80) before any spare width is shared
// out.
QList<StickyTableColumn<StockAgingLine>> stockAgingColumns() {
    using Line = StockAgingLine;
    return {
        productColumn<Line>(240),
        variantColumn<Line>(160),
        plainReportColumn<Line>(QStringLiteral("Location"), 130,
                                [](const Line& l) { return l.locationCode; }),
        plainReportColumn<Line>(QStringLiteral("Quantity"), 100,
                                [](const Line& l) { return quantityText(l.quantity); }),
        plainReportColumn<Line>(QStringLiteral("Last inbound"), 170,
                                [](const Line& l) {
                                    // A missing time gets wording of its own here, while the Days
                                    // column beside it falls back to reportNoValue.
                                    return localDateTimeText(l.lastInboundAt,
                                                             inventoryhealth::noInboundEvidence);
                                }),
        plainReportColumn<Line>(QStringLiteral("Days"), 80,
                                [](const Line& l) {
                                    // The test is on the optional, not on the number: a count of 0
                                    // is present and shows as "0", and only an absent count shows
                                    // reportNoValue.
                                    return l.daysSinceLastInbound ? whole(*l.daysSinceLastInbound)
                                                                  : reportNoValue;
                                }),
    };
}

// Here the day count is not optional and goes straight to whole, so a negative count keeps its
// sign: -3 shows as "-3". The widths add up to 1090.
QList<StickyTableColumn<ExpiryReportLine>> expiryColumns() {
    using Line = ExpiryReportLine;
    return {
        productColumn<Line>(240),
        variantColumn<Line>(160),
        plainReportColumn<Line>(QStringLiteral("Location"), 130,
                                [](const Line& l) { return l.locationCode; }),
        plainReportColumn<Line>(QStringLiteral("Lot"), 130,
                                [](const Line& l) { return l.lotNumber; }),
        plainReportColumn<Line>(QStringLiteral("Expiry"), 120,
                                [](const Line& l) { return expiryDateText(l.expiryDate); }),
        plainReportColumn<Line>(QStringLiteral("Days"), 80,
                                [](const Line& l) { return whole(l.daysToExpiry); }),
        plainReportColumn<Line>(QStringLiteral("Status"), 130,
                                [](const Line& l) { return l.status; }),
        plainReportColumn<Line>(QStringLiteral("Quantity"), 100,
                                [](const Line& l) { return quantityText(l.quantity); }),
    };
}

// The session's reference, status and place come before the product, unlike the other tables,
// which start with the product. Variance is the line's own value and is not worked out here from
// the expected and counted quantities, so a change to those columns leaves it alone. The widths
// add up to 1250.
QList<StickyTableColumn<CountVarianceReportLine>> countVarianceColumns() {
    using Line = CountVarianceReportLine;
    return {
        plainReportColumn<Line>(QStringLiteral("Reference"), 130,
                                [](const Line& l) { return l.reference; }),
        plainReportColumn<Line>(QStringLiteral("Status"), 110,
                                [](const Line& l) { return l.sessionStatus; }),
        plainReportColumn<Line>(QStringLiteral("Warehouse"), 120,
                                [](const Line& l) { return l.warehouseCode; }),
        plainReportColumn<Line>(QStringLiteral("Location"), 120,
                                [](const Line& l) { return l.locationCode; }),
        productColumn<Line>(220),
        variantColumn<Line>(150),
        plainReportColumn<Line>(QStringLiteral("Expected"), 100,
                                [](const Line& l) { return quantityText(l.expectedQuantity); }),
        plainReportColumn<Line>(QStringLiteral("Counted"), 100,
                                [](const Line& l) { return quantityText(l.countedQuantity); }),
        plainReportColumn<Line>(QStringLiteral("Recount"), 100,
                                [](const Line& l) {
                                    // A recount of 0 is a real result and is shown as a quantity;
                                    // reportNoValue stands only for a line that has no recount.
                                    // Testing the value instead of the optional would merge the
                                    // two cases.
                                    return l.recountQuantity ? quantityText(*l.recountQuantity)
                                                             : reportNoValue;
                                }),
        plainReportColumn<Line>(
            QStringLiteral("Variance"), 100,
            [](const Line& l) { return signedQuantityText(l.varianceQuantity); }),
    };
}

// Two columns put a missing value into words: a line without a warehouse code reads "All store",
// and one without linked work reads "Not linked". The linked work column shows an id and is the
// widest at 320; together the columns take 1300.
QList<StickyTableColumn<ReplenishmentReportLine>> replenishmentColumns() {
    using Line = ReplenishmentReportLine;
    return {
        productColumn<Line>(220),
        variantColumn<Line>(150),
        plainReportColumn<Line>(
            QStringLiteral("Warehouse"), 120,
            [](const Line& l) { return textOr(l.warehouseCode, inventoryhealth::allStore); }),
        plainReportColumn<Line>(QStringLiteral("Shortage"), 100,
                                [](const Line& l) { return quantityText(l.shortageQuantity); }),
        plainReportColumn<Line>(QStringLiteral("Source"), 130,
                                [](const Line& l) { return l.source; }),
        plainReportColumn<Line>(QStringLiteral("Work type"), 150,
                                [](const Line& l) { return l.workType; }),
        plainReportColumn<Line>(QStringLiteral("Status"), 110,
                                [](const Line& l) { return l.status; }),
        plainReportColumn<Line>(
            QStringLiteral("Linked work"), 320,
            [](const Line& l) { return textOr(l.linkedWorkId, inventoryhealth::notLinked); }),
    };
}

// Both movement times share reportNoValue as their fallback, while a lot without locations gets a
// phrase. The widths add up to 1340.
QList<StickyTableColumn<LotTraceReportLine>> lotTraceColumns() {
    using Line = LotTraceReportLine;
    return {
        productColumn<Line>(220),
        variantColumn<Line>(150),
        plainReportColumn<Line>(QStringLiteral("Lot"), 130,
                                [](const Line& l) { return l.lotNumber; }),
        plainReportColumn<Line>(QStringLiteral("Status"), 110,
                                [](const Line& l) { return l.status; }),
        plainReportColumn<Line>(QStringLiteral("Current qty"), 110,
                                [](const Line& l) { return quantityText(l.currentQuantity); }),
        plainReportColumn<Line>(QStringLiteral("Locations"), 180,
                                [](const Line& l) {
                                    // An empty text marks a lot with no location here, so isEmpty
                                    // is tested where the serial trace table uses textOr on an
                                    // optional.
                                    return l.locationCodes.isEmpty()
                                               ? inventoryhealth::noCurrentLocation
                                               : l.locationCodes;
                                }),
        plainReportColumn<Line>(QStringLiteral("Movements"), 100,
                                [](const Line& l) { return whole(l.movementCount); }),
        plainReportColumn<Line>(
            QStringLiteral("First movement"), 170,
            [](const Line& l) { return localDateTimeText(l.firstMovementAt, reportNoValue); }),
        plainReportColumn<Line>(
            QStringLiteral("Last movement"), 170,
            [](const Line& l) { return localDateTimeText(l.lastMovementAt, reportNoValue); }),
    };
}

// The two movement columns show ids and take 320 each, 640 of the 1550 in total. Either id can be
// absent without the other, and each then falls back to reportNoValue by itself.
QList<StickyTableColumn<SerialTraceReportLine>> serialTraceColumns() {
    using Line = SerialTraceReportLine;
    return {
        productColumn<Line>(220),
        variantColumn<Line>(150),
        plainReportColumn<Line>(QStringLiteral("Serial"), 150,
                                [](const Line& l) { return l.serialNumber; }),
        plainReportColumn<Line>(QStringLiteral("Lot"), 130,
                                [](const Line& l) { return textOr(l.lotNumber, reportNoValue); }),
        plainReportColumn<Line>(QStringLiteral("Status"), 110,
                                [](const Line& l) { return l.status; }),
        plainReportColumn<Line>(QStringLiteral("Location"), 150,
                                [](const Line& l) {
                                    // A missing location is put in words, the same ones the lot
                                    // trace table uses, whereas a missing lot or movement id shows
                                    // reportNoValue.
                                    return textOr(l.locationCode,
                                                  inventoryhealth::noCurrentLocation);
                                }),
        plainReportColumn<Line>(
            QStringLiteral("Received movement"), 320,
            [](const Line& l) { return textOr(l.receivedMovementId, reportNoValue); }),
        plainReportColumn<Line>(
            QStringLiteral("Dispatched movement"), 320,
            [](const Line& l) { return textOr(l.dispatchedMovementId, reportNoValue); }),
    };
}

} // namespace kiv
