#pragma once

#include "core/widgets/TableCell.h"

#include <QString>

#include <functional>
#include <limits>

namespace kiv {

// One column of a StickyResizableTable over rows of type T.
template <typename T> struct StickyTableColumn {
    QString label;
    // Initial width in logical pixels, and the range the user can drag it in.
    qreal width = 120;
    qreal minWidth = 0;
    qreal maxWidth = std::numeric_limits<qreal>::max();
    // Share of the width left over when the columns are narrower than the table (0: none).
    qreal flex = 0;
    Qt::Alignment cellAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    Qt::Alignment headerAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    // The content of this column's cell for a row.
    std::function<TableCell(const T&)> cellBuilder;
    // Kept at the view's right edge while the middle columns scroll sideways (the row's
    // actions); the first column stays at the left edge the same way.
    bool pinnedAtEnd = false;
};

} // namespace kiv
