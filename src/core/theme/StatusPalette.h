#pragma once

#include <QColor>

namespace kiv {

// The fixed hues of status chips, tiles and badges; the same in both themes, since a chip
// draws its text in the hue over a light tint of it.
struct StatusPalette {
    static QColor green() { return QColor(0x10B981); }
    static QColor amber() { return QColor(0xF59E0B); }
    static QColor blue() { return QColor(0x3B82F6); }
    static QColor red() { return QColor(0xEF4444); }
    static QColor slate() { return QColor(0x475569); }
    static QColor grey() { return QColor(0x9E9E9E); }
};

} // namespace kiv
