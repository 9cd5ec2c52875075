#include "core/widgets/StickyTableLayout.h"

namespace kiv {

QList<qreal> StickyTableLayout::initialWidths(const QList<ColumnSizing>& columns) {
    QList<qreal> widths;
    widths.reserve(columns.size());
    for (const auto& column : columns)
        widths.append(column.width);
    return widths;
}

StickyTableGeometry StickyTableLayout::compute(const QList<ColumnSizing>& columns,
                                               const QList<qreal>& currentWidths,
                                               qreal availableWidth, qreal selectionOffset) {
    StickyTableGeometry g;
    g.offset = selectionOffset;
    qreal base = 0;
    for (const qreal width : currentWidths)
        base += width;
    g.neededWidth = g.offset + base;
    g.tableWidth = qMax(availableWidth, g.neededWidth);
    g.spare = g.tableWidth - g.neededWidth;

    qreal flexSum = 0;
    for (const auto& column : columns)
        flexSum += qMax<qreal>(0, column.flex);

    g.effectiveWidths.reserve(currentWidths.size());
    for (qsizetype i = 0; i < currentWidths.size(); ++i) {
        const qreal flex = i < columns.size() ? qMax<qreal>(0, columns[i].flex) : 0;
        const qreal share = flexSum > 0 ? g.spare * flex / flexSum : 0;
        g.effectiveWidths.append(currentWidths[i] + share);
    }
    return g;
}

qreal StickyTableLayout::resized(const ColumnSizing& column, qreal current, qreal delta) {
    // A column whose maximum lies below its minimum is held at the minimum.
    return qMax(column.minWidth, qMin(column.maxWidth, current + delta));
}

QList<int> StickyTableLayout::pixelWidths(const QList<qreal>& widths, qreal start) {
    QList<int> pixels;
    pixels.reserve(widths.size());
    qreal edge = start;
    int previous = qRound(start);
    for (const qreal width : widths) {
        edge += width;
        const int next = qRound(edge);
        pixels.append(qMax(0, next - previous));
        previous = qMax(previous, next);
    }
    return pixels;
}

} // namespace kiv
