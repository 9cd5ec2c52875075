#include "features/auth/presentation/LoginCard.h"

#include "features/auth/presentation/AnimatedWaveBackground.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

namespace kiv {

namespace {
constexpr int radius = 24;
// Under the card's tint the blurred waves barely move: a new blur every few frames is enough.
constexpr quint64 framesPerBlur = 6;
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
    m_staleRows = QRect();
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
    // Rows already stale stay so: the whole card, or the rows of an earlier tick.
    if (!m_faceStale)
        m_staleRows = rows;
    else if (!m_staleRows.isEmpty())
        m_staleRows |= rows;
    m_faceStale = true;
    update(rows);
}

const QImage& LoginCard::face() {
    const QPoint origin =
        m_backdrop ? m_backdrop->mapFrom(window(), mapTo(window(), QPoint(0, 0))) : QPoint();
    const QRect area(origin, size());
    const bool behind = m_backdrop && m_backdrop->window() == window();
    const QSize backdropSize = behind ? m_backdrop->size() : QSize();
    const bool backdropDark = behind && m_backdrop->isDark();
    const qreal ratio = devicePixelRatioF();
    const bool samePlace = !m_face.isNull() && m_faceArea == area &&
                           m_faceBackdropSize == backdropSize &&
                           m_faceBackdropDark == backdropDark && m_faceRatio == ratio;
    if (samePlace && !m_faceStale)
        return m_face;
    const QRect rows = samePlace && !m_staleRows.isEmpty() ? m_staleRows & rect() : rect();
    m_faceStale = false;
    m_staleRows = QRect();
    m_faceArea = area;
    m_faceBackdropSize = backdropSize;
    m_faceBackdropDark = backdropDark;
    m_faceRatio = ratio;
    ++m_facesMade;

    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    // Made again into the same memory: fresh pages cost more than the drawing.
    if (m_face.size() != size() * ratio || m_face.devicePixelRatio() != ratio) {
        m_face = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
        m_face.setDevicePixelRatio(ratio);
        m_shape = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
        m_shape.setDevicePixelRatio(ratio);
        m_shape.fill(Qt::transparent);
        QPainter cut(&m_shape);
        cut.setRenderHint(QPainter::Antialiasing);
        cut.fillPath(shape, Qt::white);
    }
    const QColor tint = m_dark ? QColor(30, 41, 59, 190) : QColor(255, 255, 255, 205);
    const QColor edge = m_dark ? QColor(255, 255, 255, 28) : QColor(255, 255, 255, 235);
    QPainter painter(&m_face);
    painter.setClipRect(rows);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (behind) {
        m_blurredFrame = m_backdrop->frame();
        // Tinted while small: the same as tinting the stretched picture, at a hundredth of it.
        QImage blurred = m_backdrop->shrunkArea(area);
        QPainter tinting(&blurred);
        tinting.fillRect(blurred.rect(), tint);
        tinting.end();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(rect()), blurred);
    } else {
        painter.fillRect(rows, tint);
    }
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.drawImage(QPoint(0, 0), m_shape);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(edge, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
    return m_face;
}

void LoginCard::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    AnimatedWaveBackground::drawImageWithin(painter, event->region(), QPoint(0, 0), face());
}

} // namespace kiv
