#include "features/auth/presentation/WavePainter.h"

#include <QColor>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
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

} // namespace

QPainterPath WavePainter::wavePath(int shape, qreal t, const QSizeF& size) {
    const qreal w = size.width();
    const qreal h = size.height();
    QPainterPath path(QPointF(0, 0));
    if (w <= 0)
        return path;
    for (int x = 0; x <= static_cast<int>(w); ++x)
        path.lineTo(x, waveY(shape, x, t, w, h));
    path.lineTo(w, 0);
    path.closeSubpath();
    return path;
}

void WavePainter::paintRows(QImage& image, int top, const QSize& size, QRgb fill) const {
    const auto& colours = dark ? darkColours : lightColours;
    const int w = size.width();
    const qreal h = size.height();
    if (w <= 0 || image.width() < w || image.format() != QImage::Format_RGB32)
        return;
    const int rows = image.height();
    for (int x = 0; x < w; ++x) {
        // Per column: where each wave line crosses it (the mean of its two ends, as the path
        // runs straight between whole columns) and its colour there.
        std::array<qreal, 3> line{};
        std::array<std::array<qreal, 3>, 3> colour{};
        const qreal across = (x + 0.5) / w;
        for (int shape = 0; shape < 3; ++shape) {
            line[shape] = (waveY(shape, x, t, w, h) + waveY(shape, x + 1, t, w, h)) / 2 - top;
            const QRgb from = colours[shape].from;
            const QRgb to = colours[shape].to;
            colour[shape] = {qRed(from) + (qRed(to) - qRed(from)) * across,
                             qGreen(from) + (qGreen(to) - qGreen(from)) * across,
                             qBlue(from) + (qBlue(to) - qBlue(from)) * across};
        }
        for (int row = 0; row < rows; ++row) {
            qreal r = qRed(fill), g = qGreen(fill), b = qBlue(fill);
            for (int shape = 0; shape < 3; ++shape) {
                // The share of this pixel above the line, which the shape covers.
                const qreal a = colours[shape].opacity * std::clamp(line[shape] - row, 0.0, 1.0);
                r += (colour[shape][0] - r) * a;
                g += (colour[shape][1] - g) * a;
                b += (colour[shape][2] - b) * a;
            }
            reinterpret_cast<QRgb*>(image.scanLine(row))[x] = qRgb(qRound(r), qRound(g), qRound(b));
        }
    }
}

void WavePainter::paint(QPainter& painter, const QSizeF& size) const {
    const auto& colours = dark ? darkColours : lightColours;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int shape = 0; shape < 3; ++shape) {
        QLinearGradient gradient(0, 0, size.width(), 0);
        gradient.setColorAt(0, withOpacity(colours[shape].from, colours[shape].opacity));
        gradient.setColorAt(1, withOpacity(colours[shape].to, colours[shape].opacity));
        painter.setBrush(gradient);
        painter.drawPath(wavePath(shape, t, size));
    }
    painter.restore();
}

} // namespace kiv
