#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace kiv {

// A small rounded label tinted in its colour (a status badge, a category chip): text in the
// colour over a fill of the colour at fillAlpha, with an optional border at borderAlpha.
struct TintedBadge {
    QString text;
    QColor color;
    QFont font;
    qreal fillAlpha = 0.10;
    qreal borderAlpha = 0; // 0: no border
    qreal radius = 6;
    qreal horizontalPadding = 8;
    qreal height = 22;

    QSizeF size() const;
    // Drawn at the left of rect, centred vertically, cut to rect's width. True when the text
    // was cut.
    bool paint(QPainter& painter, const QRectF& rect) const;
};

} // namespace kiv
