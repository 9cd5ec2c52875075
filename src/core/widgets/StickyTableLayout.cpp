/*
 * Works out column widths from plain numbers, with no state of its own. Current widths go through
 * compute, which shrinks or stretches the flexible columns to suit the available width;
 * pixelWidths turns exact widths into whole pixels, and pinning takes whole-pixel widths to decide
 * which columns hold still while the rest scroll.
 */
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
    // Columns without sizing data count as inflexible, so columns may be shorter than
    // currentWidths.
    const auto flexOf = [&columns](qsizetype i) {
        return i < columns.size() ? qMax<qreal>(0, columns[i].flex) : 0;
    };
    qreal base = 0;
    // How far the flexible columns can give way: down to their minimum widths.
    qreal room = 0;
    for (qsizetype i = 0; i < currentWidths.size(); ++i) {
        base += currentWidths[i];
        if (flexOf(i) > 0)
            room += qMax<qreal>(0, currentWidths[i] - columns[i].minWidth);
    }
    // Example: widths 200 (flex 1, minimum 100) and 300 (no flex) in 420 pixels are 80 too wide,
    // so the first shrinks to 120. In 380 pixels it can give only 100, and the table stays 400
    // wide.
    const qreal deficit = qMax<qreal>(0, g.offset + base - availableWidth);
    const qreal given = qMin(deficit, room);
    g.neededWidth = g.offset + base - given;
    g.tableWidth = qMax(availableWidth, g.neededWidth);
    // Zero whenever a column gave way, so no column both shrinks and receives a share.
    g.spare = g.tableWidth - g.neededWidth;

    qreal flexSum = 0;
    for (qsizetype i = 0; i < columns.size(); ++i)
        flexSum += flexOf(i);

    g.effectiveWidths.reserve(currentWidths.size());
    for (qsizetype i = 0; i < currentWidths.size(); ++i) {
        const qreal flex = flexOf(i);
        const qreal share = flexSum > 0 ? g.spare * flex / flexSum : 0;
        // Each flexible column gives way in proportion to what it has above its minimum.
        const qreal above = flex > 0 ? qMax<qreal>(0, currentWidths[i] - columns[i].minWidth) : 0;
        const qreal giving = room > 0 ? given * above / room : 0;
        g.effectiveWidths.append(currentWidths[i] - giving + share);
    }
    return g;
}

StickyTablePinning StickyTableLayout::pinning(const QList<int>& widths,
                                              const QList<bool>& pinnedAtEnd, int viewWidth) {
    const int count = int(widths.size());
    StickyTablePinning none;
    // With endFirst at the count and startCount at 0, isPinned is false for every column.
    none.endFirst = count;
    int total = 0;
    for (const int width : widths)
        total += width;
    if (count < 2 || total <= viewWidth)
        return none;
    StickyTablePinning pinned;
    pinned.viewWidth = viewWidth;
    pinned.startCount = 1;
    pinned.startWidth = widths[0];
    pinned.endFirst = count;
    // Stops at the first unmarked column from the right and never reaches column 0, which is
    // already pinned at the left.
    while (pinned.endFirst > 1 && pinned.endFirst - 1 < pinnedAtEnd.size() &&
           pinnedAtEnd[pinned.endFirst - 1]) {
        --pinned.endFirst;
        pinned.endWidth += widths[pinned.endFirst];
    }
    if (2 * (pinned.startWidth + pinned.endWidth) > viewWidth)
        return none;
    return pinned;
}

qreal StickyTableLayout::resized(const ColumnSizing& column, qreal current, qreal delta) {
    // A column whose maximum lies below its minimum is held at the minimum.
    return qMax(column.minWidth, qMin(column.maxWidth, current + delta));
}

// Rounds the running edge, not each width: 33.4, 33.4 and 33.2 give edges 33, 67 and 100, so
// widths 33, 34 and 33. Rounding them singly would lose a pixel.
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
