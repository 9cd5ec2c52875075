#pragma once

#include "core/widgets/StickyTableColumn.h"

#include <QString>

#include <functional>

namespace kiv::stocklevels {

// A left-aligned column of the stock pages' tables, resizable from minWidth to maxWidth.
template <typename T>
StickyTableColumn<T> stockTableColumn(const QString& label, qreal width, qreal minWidth, qreal flex,
                                      std::function<TableCell(const T&)> cell,
                                      qreal maxWidth = 280) {
    StickyTableColumn<T> c;
    c.label = label;
    c.width = width;
    c.minWidth = minWidth;
    c.maxWidth = maxWidth;
    c.flex = flex;
    c.cellBuilder = std::move(cell);
    return c;
}

} // namespace kiv::stocklevels
