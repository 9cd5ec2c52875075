#pragma once

#include <QList>

namespace kiv {

// The sizing fields of one table column.
struct ColumnSizing {
    qreal width = 0;
    qreal minWidth = 0;
    qreal maxWidth = 0;
    qreal flex = 0;
};

// Where the table's columns go for one available width.
struct StickyTableGeometry {
    // Width reserved at the left for the selection column (0 when not selectable).
    qreal offset = 0;
    // The selection column plus every column at its current width, less what the flexible
    // columns gave way.
    qreal neededWidth = 0;
    // The larger of the available width and neededWidth.
    qreal tableWidth = 0;
    // Width left over for the flex shares.
    qreal spare = 0;
    // Current width plus flex share, per column.
    QList<qreal> effectiveWidths;

    // The table is wider than the space offered, so it scrolls sideways.
    bool overflows(qreal availableWidth) const { return tableWidth > availableWidth; }
};

// The columns that stay at the view's edges while the others scroll sideways between them:
// the first startCount at the left, those from endFirst on at the right.
struct StickyTablePinning {
    int startCount = 0;
    // The column count when none is pinned at the right.
    int endFirst = 0;
    int startWidth = 0;
    int endWidth = 0;
    // The view's width the pinning was made for: the right edge the end columns keep to.
    int viewWidth = 0;

    bool isPinned(int column) const { return column < startCount || column >= endFirst; }
    bool operator==(const StickyTablePinning&) const = default;
};

// The table's column arithmetic, free of widgets.
class StickyTableLayout {
public:
    // Widths a table starts with: each column's own width.
    static QList<qreal> initialWidths(const QList<ColumnSizing>& columns);

    // Spreads the width left over by the current widths over the columns by their flex
    // shares; when the current widths do not fit, the flexible columns give way first, down
    // to their minimum widths, before the table scrolls sideways. Negative flex counts as
    // none.
    static StickyTableGeometry compute(const QList<ColumnSizing>& columns,
                                       const QList<qreal>& currentWidths, qreal availableWidth,
                                       qreal selectionOffset);

    // Which columns stay in view while a table whose columns are widths wide scrolls in a view
    // viewWidth wide: the first column at the left and the trailing run of columns marked
    // pinnedAtEnd at the right. None when nothing scrolls, or when together they would take
    // more than half of the view: the middle would be too narrow to read.
    static StickyTablePinning pinning(const QList<int>& widths, const QList<bool>& pinnedAtEnd,
                                      int viewWidth);

    // A resize drag of delta pixels on a column whose current width is current.
    static qreal resized(const ColumnSizing& column, qreal current, qreal delta);

    // Whole-pixel widths whose running sums follow the exact ones, so rounding never opens
    // a gap or pushes the last column past the table's edge.
    static QList<int> pixelWidths(const QList<qreal>& widths, qreal start = 0);
};

} // namespace kiv
