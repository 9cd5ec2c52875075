/*
 * Defines the table layout of the valuation report. A local helper fills in what the columns have
 * in common, so the list itself states just heading, starting width, flex, horizontal alignment
 * and cell function. Both money columns take their currency code from the line they show.
 */
#include "features/reports/presentation/valuation/InventoryReportColumns.h"

#include "core/utils/QuantityText.h"
#include "features/reports/domain/AmountText.h"

namespace kiv {

namespace {

// The starting width should lie within the shared limits of 72 and 280; the widest used here is
// 240.
StickyTableColumn<InventoryValuationLine>
column(const QString& label, qreal width, qreal flex, Qt::Alignment horizontal,
       std::function<TableCell(const InventoryValuationLine&)> cell) {
    // Callers give only the horizontal part; AlignRight, for instance, becomes AlignRight with
    // AlignVCenter, and the same result fills both alignment fields of the column.
    const Qt::Alignment alignment = horizontal | Qt::AlignVCenter;
    return {label, width, 72, 280, flex, alignment, alignment, std::move(cell)};
}

} // namespace

QList<StickyTableColumn<InventoryValuationLine>> inventoryValuationColumns() {
    using Line = InventoryValuationLine;
    // Only Product and Variant have flex 1; the other four pass 0. The starting widths add up to
    // 1170.
    return {
        column(QStringLiteral("Product"), 220, 1, Qt::AlignLeft,
               [](const Line& line) { return TableCell::text(line.productName); }),
        column(QStringLiteral("SKU"), 220, 0, Qt::AlignLeft,
               [](const Line& line) { return TableCell::text(line.productSku); }),
        column(QStringLiteral("Variant"), 240, 1, Qt::AlignLeft,
               [](const Line& line) { return TableCell::text(line.variantSku); }),
        column(QStringLiteral("Quantity"), 130, 0, Qt::AlignRight,
               [](const Line& line) { return TableCell::text(quantityText(line.quantity)); }),
        column(QStringLiteral("Weighted cost"), 180, 0, Qt::AlignRight,
               [](const Line& line) {
                   // The code is read from the line, so rows in different currencies would each be
                   // labelled correctly.
                   return TableCell::text(
                       currencyAmountText(line.functionalCurrencyCode, line.weightedUnitCost));
               }),
        column(QStringLiteral("Value"), 180, 0, Qt::AlignRight,
               [](const Line& line) {
                   return TableCell::text(
                       currencyAmountText(line.functionalCurrencyCode, line.value),
                       CellTextStyle().withWeight(QFont::Bold));
               }),
    };
}

} // namespace kiv
