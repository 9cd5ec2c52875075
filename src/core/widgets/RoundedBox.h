#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace kiv {

// Filled rounded rectangles (chips, badges, thumbnail tiles) as table cells draw them by the
// hundred: each size and colour is rasterised once and then only copied, which keeps a
// repaint of a full page of rows well inside a frame.
class RoundedBox {
public:
    // rect is placed on whole pixels; border is left out when invalid or transparent.
    static void paint(QPainter& painter, const QRectF& rect, qreal radius, const QColor& fill,
                      const QColor& border = QColor(), qreal borderWidth = 1);
};

} // namespace kiv
