#pragma once

#include <QImage>
#include <QPainterPath>
#include <QSizeF>

class QPainter;

namespace kiv {

// The three translucent waves across the top of the sign-in background, at one moment of
// their 0..1 cycle.
struct WavePainter {
    qreal t = 0;
    bool dark = false;

    // The band between the top edge and the wave line of shape 0, 1 or 2 (back to front).
    static QPainterPath wavePath(int shape, qreal t, const QSizeF& size);
    // The highest and lowest points the wave lines reach, as shares of the height: above and
    // below them the picture never changes.
    static constexpr qreal highestReach = 0.32 - 0.04;
    static constexpr qreal lowestReach = 0.38 + 0.045;

    void paint(QPainter& painter, const QSizeF& size) const;
    // The same picture over a fill, for the rows from top down of a canvas of the given size,
    // written straight into image (as wide as the canvas): no path filling, which is what makes
    // a frame costly.
    void paintRows(QImage& image, int top, const QSize& size, QRgb fill) const;
    bool shouldRepaint(const WavePainter& previous) const {
        return previous.t != t || previous.dark != dark;
    }
};

} // namespace kiv
