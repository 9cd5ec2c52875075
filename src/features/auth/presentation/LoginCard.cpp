#include "features/auth/presentation/LoginCard.h"

#include "features/auth/presentation/AnimatedWaveBackground.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kiv {

namespace {
// Under the card's tint the blurred waves barely move: a new blur every few frames is enough.
constexpr quint64 framesPerBlur = 6;

QColor tintColour(bool dark) {
    return dark ? QColor(30, 41, 59, 190) : QColor(255, 255, 255, 205);
}
} // namespace

LoginCard::LoginCard(AnimatedWaveBackground* backdrop, QWidget* parent)
    : QFrame(parent)
    , m_backdrop(backdrop) {
    if (!backdrop)
        return;
    backdrop->setCover(this, radius);
    connect(backdrop, &AnimatedWaveBackground::advanced, this, &LoginCard::backdropAdvanced);
}

void LoginCard::setDark(bool dark) {
    m_dark = dark;
    m_faceStale = true;
    update();
}

void LoginCard::backdropAdvanced() {
    if (!isVisible() || m_backdrop->frame() < m_blurredFrame + framesPerBlur)
        return;
    // Only the rows over the moving waves, and as far as the blur carries them, change.
    const QRect band = m_backdrop->changingBand().adjusted(0, -AnimatedWaveBackground::blurSpread,
                                                           0, AnimatedWaveBackground::blurSpread);
    const QPoint origin = mapFrom(window(), m_backdrop->mapTo(window(), QPoint(0, 0)));
    const QRect rows = QRect(0, band.top() + origin.y(), width(), band.height()) & rect();
    if (rows.isEmpty())
        return;
    m_faceStale = true;
    update(rows);
}

namespace {

// image with its outermost pixels copied once more around it: stretched smoothly, its edges
// then keep their own colour, as a picture drawn on its own does, instead of the opposite edge's.
QImage withCopiedEdges(const QImage& image) {
    QImage padded(image.width() + 2, image.height() + 2, image.format());
    for (int y = 0; y < padded.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(
            image.constScanLine(std::clamp(y - 1, 0, image.height() - 1)));
        auto* to = reinterpret_cast<QRgb*>(padded.scanLine(y));
        to[0] = from[0];
        std::copy(from, from + image.width(), to + 1);
        to[padded.width() - 1] = from[image.width() - 1];
    }
    return padded;
}

} // namespace

void LoginCard::renewBlur() {
    const QPoint origin =
        m_backdrop ? m_backdrop->mapFrom(window(), mapTo(window(), QPoint(0, 0))) : QPoint();
    const QRect area(origin, size());
    const bool behind = m_backdrop && m_backdrop->window() == window();
    const QSize backdropSize = behind ? m_backdrop->size() : QSize();
    const bool backdropDark = behind && m_backdrop->isDark();
    const bool samePlace = m_faceArea == area && m_faceBackdropSize == backdropSize &&
                           m_faceBackdropDark == backdropDark;
    if (samePlace && !m_faceStale)
        return;
    m_faceStale = false;
    m_faceArea = area;
    m_faceBackdropSize = backdropSize;
    m_faceBackdropDark = backdropDark;
    ++m_facesMade;
    if (!behind || area.isEmpty()) {
        m_blur = QImage();
        m_solidRows.reset();
        return;
    }
    m_blurredFrame = m_backdrop->frame();
    // Tinted while small: the same as tinting the stretched picture, at a hundredth of it.
    QImage blurred = m_backdrop->shrunkArea(area);
    QPainter tinting(&blurred);
    tinting.fillRect(blurred.rect(), tintColour(m_dark));
    tinting.end();
    m_blur = withCopiedEdges(blurred);
    m_solidRows = solidRowsOf(m_blur, size());
}

std::optional<LoginCard::SolidRows> LoginCard::solidRowsOf(const QImage& blur, const QSize& size) {
    const int rows = blur.height();
    if (rows < 3 || blur.width() < 1 || size.isEmpty())
        return std::nullopt;
    // Its rows are read as pixels of 32 bits in Qt's order of colours.
    if (blur.format() != QImage::Format_ARGB32_Premultiplied &&
        blur.format() != QImage::Format_ARGB32 && blur.format() != QImage::Format_RGB32)
        return solidRowsOf(blur.convertToFormat(QImage::Format_ARGB32_Premultiplied), size);
    // Each row's colour where all its pixels are one opaque colour.
    std::vector<std::optional<QRgb>> rowColour(static_cast<std::size_t>(rows));
    for (int y = 0; y < rows; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(blur.constScanLine(y));
        const QRgb first = line[0];
        if (qAlpha(first) == 255 &&
            std::all_of(line, line + blur.width(), [first](QRgb p) { return p == first; }))
            rowColour[std::size_t(y)] = first;
    }
    // A card row's centre lies at this row of the blur (its copied edge rows counted): the
    // stretch blends the rows on either side of it, and one more each way allows for rounding.
    const qreal unitsPerRow = qreal(rows - 2) / size.height();
    const auto blendedFrom = [&](int cardRow) {
        const int below = int(std::floor((cardRow + 0.5) * unitsPerRow + 1 - 0.5));
        return std::pair(std::clamp(below - 1, 0, rows - 1), std::clamp(below + 2, 0, rows - 1));
    };
    const auto colourOf = [&](int cardRow) -> std::optional<QRgb> {
        const auto [from, to] = blendedFrom(cardRow);
        const std::optional<QRgb> colour = rowColour[std::size_t(from)];
        for (int y = from + 1; colour && y <= to; ++y)
            if (rowColour[std::size_t(y)] != colour)
                return std::nullopt;
        return colour;
    };
    std::optional<SolidRows> longest;
    for (int top = 0; top < size.height();) {
        const std::optional<QRgb> colour = colourOf(top);
        if (!colour) {
            ++top;
            continue;
        }
        int bottom = top + 1;
        while (bottom < size.height() && colourOf(bottom) == colour)
            ++bottom;
        if (!longest || bottom - top > longest->bottom - longest->top)
            longest = SolidRows{top, bottom, *colour};
        top = bottom;
    }
    return longest;
}

void LoginCard::paintFace(QPainter& painter, const QSize& size, const QBrush& face,
                          const QPen& edge, const QRect& exposed,
                          const std::optional<SolidRows>& solid) {
    // Qt's raster engine hands every fill of 96 spans or more (a row has one to three, more
    // where it crosses a rounded corner) to its worker threads and waits for them; on a first
    // frame the hand-overs cost more than the fills. The card is painted in bands of rows, few
    // enough for this thread, each through a shape that is the card's own within the band: its
    // outline rounded at the card's top and bottom only, and far enough beyond the band elsewhere
    // that none of its other edges reaches it.
    const QRectF whole = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(0.5, 0.5, -0.5, -0.5);
    constexpr int cornerRows = radius + 2;
    // Scaled up, fewer rows make a band of as many spans: a row of pixels crosses a corner in
    // as many more pixels as it is scaled. A part of a pixel counts as a whole one.
    const int pixelsPerRow =
        std::max(1, int(std::ceil(std::abs(painter.deviceTransform().m22()) - 1e-6)));
    const int rowsNearCorners = std::max(1, 6 / (pixelsPerRow * pixelsPerRow));
    const int rowsBetween = std::max(1, 31 / pixelsPerRow);
    // Filled whole only where a unit is a whole number of pixels, so that the fill's edges fall
    // on pixel edges, where the shape's own fill covers every pixel whole.
    const QTransform& device = painter.deviceTransform();
    const auto integral = [](qreal v) { return v == std::floor(v); };
    const bool pixelAligned = device.type() <= QTransform::TxScale && device.m11() >= 1 &&
                              device.m22() >= 1 && integral(device.m11()) &&
                              integral(device.m22()) && integral(device.dx()) &&
                              integral(device.dy());
    painter.setRenderHint(QPainter::Antialiasing);
    for (int top = 0; top < size.height();) {
        const bool nearCorner = top < cornerRows || top + rowsBetween > size.height() - cornerRows;
        const int rows = std::min(nearCorner ? rowsNearCorners : rowsBetween, size.height() - top);
        const QRect band(0, top, size.width(), rows);
        top += rows;
        if (!band.intersects(exposed))
            continue;
        const bool nearTop = band.top() < cornerRows;
        const bool nearBottom = band.bottom() + 1 > size.height() - cornerRows;
        // Straight sides two rows beyond the band; a rounded end tall enough for whole corners
        // (a shorter one rounds them less), the other end's corners clear of the band.
        qreal shapeTop = nearTop ? whole.top() : band.top() - 2;
        qreal shapeBottom = nearBottom ? whole.bottom() : band.bottom() + 3;
        if (nearTop && !nearBottom)
            shapeBottom = std::min(
                whole.bottom(), std::max(band.bottom() + 2.0 + radius, shapeTop + 2 * radius + 2));
        if (nearBottom && !nearTop)
            shapeTop = std::max(whole.top(),
                                std::min(band.top() - 1.0 - radius, shapeBottom - 2 * radius - 2));
        const QRectF area(whole.left(), shapeTop, whole.width(), shapeBottom - shapeTop);
        QPainterPath shape;
        if (nearTop || nearBottom)
            shape.addRoundedRect(area, radius, radius);
        else
            shape.addRect(area);
        painter.setClipRect(band);
        painter.setPen(Qt::NoPen);
        painter.setBrush(face);
        // Between the rounded ends the shape covers all but its outermost columns whole.
        const bool oneColour = solid && pixelAligned && !nearTop && !nearBottom &&
                               band.top() >= solid->top && band.bottom() < solid->bottom &&
                               size.width() > 2;
        // Between the rounded ends, at whole pixels a unit, the edge's stroke covers the
        // outermost columns whole and nothing else of the band: they are filled with its colour.
        const bool straight = pixelAligned && !nearTop && !nearBottom && size.width() > 2;
        const QRect leftColumn(0, band.top(), 1, rows);
        const QRect rightColumn(size.width() - 1, band.top(), 1, rows);
        if (oneColour) {
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.fillRect(band.adjusted(1, 0, -1, 0), QColor::fromRgb(solid->colour));
            painter.setRenderHint(QPainter::Antialiasing);
            for (const QRect& column : {leftColumn, rightColumn}) {
                painter.setClipRect(column);
                painter.drawPath(shape);
            }
            painter.setClipRect(band);
        } else {
            painter.drawPath(shape);
        }
        if (straight && edge.style() == Qt::SolidLine && edge.widthF() == 1 && !edge.isCosmetic() &&
            edge.brush().style() == Qt::SolidPattern) {
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.fillRect(leftColumn, edge.color());
            painter.fillRect(rightColumn, edge.color());
            painter.setRenderHint(QPainter::Antialiasing);
            continue;
        }
        painter.setPen(edge);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape);
    }
    painter.setClipping(false);
}

void LoginCard::paintEvent(QPaintEvent* event) {
    renewBlur();
    QPainter painter(this);
    QBrush face(tintColour(m_dark));
    if (!m_blur.isNull()) {
        // The blur stretched over the card, its copied edge pixels just outside it.
        const qreal sx = qreal(width()) / (m_blur.width() - 2);
        const qreal sy = qreal(height()) / (m_blur.height() - 2);
        face = QBrush(m_blur);
        face.setTransform(QTransform::fromTranslate(-sx, -sy).scale(sx, sy));
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    }
    paintFace(painter, size(), face,
              QPen(m_dark ? QColor(255, 255, 255, 28) : QColor(255, 255, 255, 235), 1),
              event->rect(), m_blur.isNull() ? std::nullopt : m_solidRows);
}

} // namespace kiv
