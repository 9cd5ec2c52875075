#include "features/auth/presentation/WavePainter.h"

#include "core/utils/VectorState.h"

#include <QColor>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

namespace kiv {

namespace {

constexpr qreal pi = std::numbers::pi;

struct WaveColours {
    QRgb from;
    QRgb to;
    qreal opacity;
};

constexpr std::array<WaveColours, 3> darkColours{{
    {0xFF4C1D95, 0xFF1E3A8A, 0.35},
    {0xFF5B21B6, 0xFF1D4ED8, 0.55},
    {0xFF6D28D9, 0xFF2563EB, 1.0},
}};

constexpr std::array<WaveColours, 3> lightColours{{
    {0xFFC084FC, 0xFF60A5FA, 0.25},
    {0xFFA855F7, 0xFF3B82F6, 0.40},
    {0xFF8B5CF6, 0xFF3B82F6, 1.0},
}};

qreal waveY(int shape, qreal x, qreal t, qreal w, qreal h) {
    switch (shape) {
    case 0:
        return 0.38 * h + 0.045 * h * std::sin(2 * pi * x / w + 2 * pi * t);
    case 1:
        return 0.35 * h + 0.055 * h * std::sin(pi / 2 - 2 * pi * t + 1.5 * pi * x / w);
    default:
        return 0.32 * h + 0.04 * h * std::cos(pi + 4 * pi * t + 2 * pi * x / w);
    }
}

QColor withOpacity(QRgb rgb, qreal opacity) {
    QColor colour = QColor::fromRgb(rgb);
    colour.setAlphaF(opacity);
    return colour;
}

// Writes the waves over the fill into the rows of an RGB32 image, one column at a time.
class WaveRows {
public:
    WaveRows(QImage* image, int top, const QSize& canvas, QRgb fill, bool dark)
        : m_bits(image ? image->bits() : nullptr)
        , m_bytesPerLine(image ? image->bytesPerLine() : 0)
        , m_top(top)
        , m_w(canvas.width())
        , m_h(canvas.height())
        , m_fill(fill)
        , m_colours(dark ? darkColours : lightColours) {}

    // Where each wave line crosses the next column (from 0 on), in band rows: the mean of its
    // two ends, as the path runs straight between whole columns.
    std::array<qreal, 3> nextColumn(qreal t) {
        std::array<qreal, 3> line{};
        for (int shape = 0; shape < 3; ++shape) {
            const qreal left = m_x == 0 ? waveY(shape, 0, t, m_w, m_h) : m_right[shape];
            m_right[shape] = waveY(shape, m_x + 1, t, m_w, m_h);
            line[shape] = (left + m_right[shape]) / 2 - m_top;
        }
        ++m_x;
        return line;
    }

    void write(int x, const std::array<qreal, 3>& line, int firstRow, int lastRow) const {
        writeColumn(m_bits + qsizetype(firstRow) * m_bytesPerLine + qsizetype(x) * 4,
                    m_bytesPerLine, x, line, firstRow, lastRow);
    }

    // Each wave's colour at canvas column x, where its gradient runs across the canvas.
    using ColumnColours = std::array<std::array<qreal, 3>, 3>;
    ColumnColours columnColours(int x) const {
        ColumnColours colour{};
        const qreal across = (x + 0.5) / m_w;
        for (int shape = 0; shape < 3; ++shape) {
            const QRgb from = m_colours[shape].from;
            const QRgb to = m_colours[shape].to;
            colour[shape] = {qRed(from) + (qRed(to) - qRed(from)) * across,
                             qGreen(from) + (qGreen(to) - qGreen(from)) * across,
                             qBlue(from) + (qBlue(to) - qBlue(from)) * across};
        }
        return colour;
    }

    // The fill with each wave laid over it at its share of the pixel.
    QRgb blended(const ColumnColours& colour, const std::array<qreal, 3>& cover) const {
        qreal r = qRed(m_fill), g = qGreen(m_fill), b = qBlue(m_fill);
        for (int shape = 0; shape < 3; ++shape) {
            const qreal a = m_colours[shape].opacity * cover[shape];
            r += (colour[shape][0] - r) * a;
            g += (colour[shape][1] - g) * a;
            b += (colour[shape][2] - b) * a;
        }
        return qRgb(qRound(r), qRound(g), qRound(b));
    }

    // A pixel of column x where every wave covers it whole.
    QRgb covered(int x) const { return blended(columnColours(x), {1, 1, 1}); }

    // Writes canvas column x's band rows firstRow to lastRow downwards from pixel.
    void writeColumn(uchar* pixel, qsizetype bytesPerLine, int x, const std::array<qreal, 3>& line,
                     int firstRow, int lastRow) const {
        const ColumnColours colour = columnColours(x);
        // Away from the lines a column's pixels repeat: one blend per run of rows.
        for (int row = firstRow; row <= lastRow;) {
            // The share of this row's pixel above each line, which its shape covers, and the
            // last row each share holds for: all of it above the line, none below, a part once.
            std::array<qreal, 3> cover{};
            int runEnd = lastRow;
            for (int shape = 0; shape < 3; ++shape) {
                const qreal above = line[shape] - row;
                cover[shape] = std::clamp(above, 0.0, 1.0);
                if (above >= 1)
                    runEnd = std::min(runEnd, row + static_cast<int>(std::floor(above - 1)));
                else if (above > 0)
                    runEnd = row;
            }
            const QRgb value = blended(colour, cover);
            for (; row <= runEnd; ++row, pixel += bytesPerLine)
                *reinterpret_cast<QRgb*>(pixel) = value;
        }
    }

private:
    uchar* m_bits;
    qsizetype m_bytesPerLine;
    int m_top;
    qreal m_w;
    qreal m_h;
    QRgb m_fill;
    const std::array<WaveColours, 3>& m_colours;
    int m_x = 0;
    std::array<qreal, 3> m_right{};
};

} // namespace

QPainterPath WavePainter::wavePath(int shape, qreal t, const QSizeF& size, int step) {
    const qreal w = size.width();
    const qreal h = size.height();
    QPainterPath path(QPointF(0, 0));
    if (w <= 0)
        return path;
    const int last = static_cast<int>(w);
    step = std::max(step, 1);
    for (int x = 0; x < last; x += step)
        path.lineTo(x, waveY(shape, x, t, w, h));
    path.lineTo(last, waveY(shape, last, t, w, h));
    path.lineTo(w, 0);
    path.closeSubpath();
    return path;
}

void WavePainter::paintRows(QImage& image, int top, const QSize& size, QRgb fill) const {
    if (size.width() <= 0 || image.width() < size.width() || image.format() != QImage::Format_RGB32)
        return;
    clearUpperVectorState();
    WaveRows rows(&image, top, size, fill, dark);
    for (int x = 0; x < size.width(); ++x) {
        const std::array<qreal, 3> line = rows.nextColumn(t);
        rows.write(x, line, 0, image.height() - 1);
    }
}

QRegion WaveBand::draw(const WavePainter& waves, const QSize& canvas, int top, int rows,
                       QRgb fill) {
    const int w = canvas.width();
    if (w <= 0 || rows <= 0)
        return {};
    const bool whole = m_rows != rows || m_canvas != canvas || m_top != top || m_fill != fill ||
                       m_drawn.dark != waves.dark || m_lines.size() != std::size_t(w);
    if (!whole && !waves.shouldRepaint(m_drawn))
        return {};
    // Usually right after a fill of Qt's: the sines would wait on the vector registers.
    clearUpperVectorState();
    WaveRows lines(nullptr, top, canvas, fill, waves.dark);
    m_lines.resize(w);
    QRegion changed;
    // Per strip and wave line, the rows it swept.
    std::array<int, 3> low{};
    std::array<int, 3> high{};
    for (int x = 0; x < w; ++x) {
        if (x % stripWidth == 0) {
            low.fill(rows);
            high.fill(-1);
        }
        const std::array<qreal, 3> line = lines.nextColumn(waves.t);
        if (!whole) {
            // A pixel's share under a line changes only between the line's old and new rows.
            for (int shape = 0; shape < 3; ++shape) {
                const qreal from = std::min(line[shape], m_lines[x][shape]);
                const qreal to = std::max(line[shape], m_lines[x][shape]);
                const int first = std::max(0, static_cast<int>(std::floor(from)) - 1);
                const int last = std::min(rows - 1, static_cast<int>(std::ceil(to)));
                if (first > last)
                    continue;
                low[shape] = std::min(low[shape], first);
                high[shape] = std::max(high[shape], last);
            }
        }
        m_lines[x] = line;
        if (!whole && (x % stripWidth == stripWidth - 1 || x == w - 1)) {
            const int left = x - x % stripWidth;
            for (int shape = 0; shape < 3; ++shape)
                if (low[shape] <= high[shape])
                    changed +=
                        QRect(left, top + low[shape], x - left + 1, high[shape] - low[shape] + 1);
        }
    }
    m_drawn = waves;
    m_canvas = canvas;
    m_top = top;
    m_rows = rows;
    m_fill = fill;
    return whole ? QRegion(0, top, w, rows) : changed;
}

void WaveBand::paint(QPainter& painter, const QRegion& area) {
    const QRect band = QRect(0, m_top, int(m_lines.size()), m_rows);
    const QRegion shown = area & band;
    if (shown.isEmpty())
        return;
    clearUpperVectorState();
    if (m_strip.height() < m_rows)
        m_strip = QImage(stripWidth, m_rows, QImage::Format_RGB32);
    const WaveRows writer(nullptr, m_top, m_canvas, m_fill, m_drawn.dark);
    uchar* const bits = m_strip.bits();
    const qsizetype bytesPerLine = m_strip.bytesPerLine();
    const QRect bounds = shown.boundingRect();
    for (int left = bounds.left() - bounds.left() % stripWidth; left <= bounds.right();
         left += stripWidth) {
        const QRegion part = shown & QRect(left, band.top(), stripWidth, band.height());
        if (part.isEmpty())
            continue;
        // Each column once, over all the rows the strip shows; a tick's area is many thin
        // rectangles, and setting a column up costs more than its pixels.
        const QRect written = part.boundingRect();
        for (int x = written.left(); x <= written.right(); ++x)
            writer.writeColumn(bits + qsizetype(x - written.left()) * 4, bytesPerLine, x,
                               m_lines[std::size_t(x)], written.top() - m_top,
                               written.bottom() - m_top);
        for (const QRect& rect : part) {
            // One rectangle as the clip: Qt copies the rows instead of blending span by span.
            painter.setClipRect(rect);
            painter.drawImage(rect.topLeft(), m_strip, rect.translated(-written.topLeft()));
        }
    }
    painter.setClipping(false);
}

namespace {
QLinearGradient waveGradient(const WaveColours& colours, qreal width) {
    QLinearGradient gradient(0, 0, width, 0);
    gradient.setColorAt(0, withOpacity(colours.from, colours.opacity));
    gradient.setColorAt(1, withOpacity(colours.to, colours.opacity));
    return gradient;
}
} // namespace

void WavePainter::paint(QPainter& painter, const QSizeF& size, int step) const {
    const auto& colours = dark ? darkColours : lightColours;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int shape = 0; shape < 3; ++shape) {
        painter.setBrush(waveGradient(colours[shape], size.width()));
        painter.drawPath(wavePath(shape, t, size, step));
    }
    painter.restore();
}

void WavePainter::paintCovered(QPainter& painter, const QRect& area, const QSize& size,
                               QRgb fill) const {
    if (area.isEmpty() || size.width() <= 0)
        return;
    // Every wave covers these rows whole, so a pixel's colour depends on its column alone: one
    // row is worked out, then copied down a block at a time. Three gradients blended over the
    // whole area cost several times that.
    constexpr int blockRows = 16;
    QImage block(area.width(), std::min(blockRows, area.height()), QImage::Format_RGB32);
    clearUpperVectorState();
    const WaveRows rows(nullptr, 0, size, fill, dark);
    auto* const first = reinterpret_cast<QRgb*>(block.bits());
    for (int x = 0; x < area.width(); ++x)
        first[x] = rows.covered(area.left() + x);
    for (int y = 1; y < block.height(); ++y)
        std::memcpy(block.scanLine(y), first, std::size_t(area.width()) * 4);
    for (int top = area.top(); top <= area.bottom(); top += block.height()) {
        const int height = std::min(block.height(), area.bottom() + 1 - top);
        painter.drawImage(QPoint(area.left(), top), block, QRect(0, 0, area.width(), height));
    }
}

} // namespace kiv
