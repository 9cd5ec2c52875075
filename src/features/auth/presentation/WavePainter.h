#pragma once

#include <QImage>
#include <QPainterPath>
#include <QRegion>
#include <QSizeF>

#include <algorithm>
#include <array>
#include <numbers>
#include <vector>

class QPainter;

namespace kiv {

// The three translucent waves across the top of the sign-in background, at one moment of
// their 0..1 cycle.
struct WavePainter {
    qreal t = 0;
    bool dark = false;

    // The band between the top edge and the wave line of shape 0, 1 or 2 (back to front), the
    // line through every step-th column and the last.
    static QPainterPath wavePath(int shape, qreal t, const QSizeF& size, int step = 1);
    // The highest and lowest points the wave lines reach, as shares of the height: above and
    // below them the picture never changes.
    static constexpr qreal highestReach = 0.32 - 0.04;
    static constexpr qreal lowestReach = 0.38 + 0.045;
    // How fast the fastest wave line moves at most, in shares of the height per unit of t:
    // amplitude times turns per cycle.
    static constexpr qreal fastestSweep = std::max(
        {0.045 * 2 * std::numbers::pi, 0.055 * 2 * std::numbers::pi, 0.04 * 4 * std::numbers::pi});

    // Painted through paths with a point every step columns: painted smaller, a step as wide as
    // a pixel of the picture draws the same lines at a fraction of the cost.
    void paint(QPainter& painter, const QSizeF& size, int step = 1) const;
    // The same picture over a fill within area of a canvas of the given size, for rows above
    // the highest reach, where every shape covers everything: without the paths, which cost the
    // same to fill however little of them is shown.
    void paintCovered(QPainter& painter, const QRect& area, const QSize& size, QRgb fill) const;
    // The same picture over a fill, for the rows from top down of a canvas of the given size,
    // written straight into image (as wide as the canvas): no path filling, which is what makes
    // a frame costly.
    void paintRows(QImage& image, int top, const QSize& size, QRgb fill) const;
    bool shouldRepaint(const WavePainter& previous) const {
        return previous.t != t || previous.dark != dark;
    }
};

// Where the wave lines cross each column of the band, kept from one moment to the next:
// moving on reports only the pixels a wave line crossed, which in a tick are a few per column,
// and a repaint writes just the pixels it shows, so no band-sized picture is kept.
class WaveBand {
public:
    // Columns of this width share one rectangle per wave line in the area a change reports,
    // and are written through one picture of this width.
    static constexpr int stripWidth = 64;

    // Moves the rows from top (height rows) of a canvas of the given size to the picture of
    // waves over fill, and gives the area (in canvas coordinates) whose pixels may have changed.
    QRegion draw(const WavePainter& waves, const QSize& canvas, int top, int rows, QRgb fill);
    // Paints the band's pixels within area (in canvas coordinates), as last drawn.
    void paint(QPainter& painter, const QRegion& area);

private:
    // Per column, where each wave line crossed it when last drawn (in band rows).
    std::vector<std::array<qreal, 3>> m_lines;
    WavePainter m_drawn;
    QSize m_canvas;
    int m_top = 0;
    int m_rows = 0;
    QRgb m_fill = 0;
    // Reused: fresh memory costs more than writing the pixels.
    QImage m_strip;
};

} // namespace kiv
