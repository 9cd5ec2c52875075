/*
 * Provides the cells, columns and sums that the stock tables share, so that they agree on looks
 * and on arithmetic. The sums also feed the low stock groups and the overview figures.
 */
#include "features/inventory/presentation/stock/StockCells.h"

#include "core/utils/DateText.h"
#include "core/widgets/StockIndicator.h"
#include "features/inventory/presentation/stock/StockTableColumn.h"

#include <QPainter>

namespace kiv::stocklevels {

TableCell stockIndicatorCell(double quantity, double lowThreshold, double criticalThreshold) {
    // The numbers are captured by value because painting happens after this call has returned. The
    // state label goes along as text, since a painted cell has no words of its own.
    return TableCell::painted(
        [quantity, lowThreshold, criticalThreshold](QPainter& painter, const QRect& rect,
                                                    const TableCellContext& cell) {
            StockIndicator::paintCell(painter, rect, cell, quantity, lowThreshold,
                                      criticalThreshold, QStringLiteral("units"));
        },
        stockLevelLabel(stockLevelStateFor(quantity, lowThreshold, criticalThreshold)));
}

QHash<QString, double> stockByProduct(const QList<StockLevel>& levels) {
    QHash<QString, double> stock;
    // The first level of a product starts from 0, so bins with 3 and 4.5 give 7.5. A product
    // without levels gets no entry, so callers look it up with a default of 0.
    for (const StockLevel& level : levels)
        stock[level.productId] += level.quantity;
    return stock;
}

StickyTableColumn<StockMovement> movementDateColumn() {
    return stockTableColumn<StockMovement>(
        QStringLiteral("Date"), 130, 100, 0.15,
        [](const StockMovement& m) { return TableCell(dateText(m.occurredAt)); });
}

StickyTableColumn<StockMovement> movementReferenceColumn(const QColor& primary) {
    const CellTextStyle style = CellTextStyle().withWeight(700).withColor(primary);
    return stockTableColumn<StockMovement>(
        QStringLiteral("Reference"), 140, 110, 0.15,
        [style](const StockMovement& m) { return TableCell::text(m.reference, style); });
}

} // namespace kiv::stocklevels
