#pragma once

#include <QColor>

class QWidget;

namespace kiv {

// The table's own colours for the current theme.
struct StickyTableColors {
    QColor header;
    QColor row;
    QColor selectedRow;
    QColor divider;
    QColor resizeHandle;
    QColor headerText;

    static StickyTableColors of(const QWidget* widget);
};

} // namespace kiv
