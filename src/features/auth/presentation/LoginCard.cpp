#include "features/auth/presentation/LoginCard.h"

#include "features/auth/presentation/AnimatedWaveBackground.h"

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
    update();
}

void LoginCard::backdropAdvanced() {
    if (!isVisible() || m_backdrop->frame() < m_blurredFrame + framesPerBlur)
        return;
    m_faceStale = true;
    // Only the rows over the moving waves, and as far as the blur carries them, change.
    const QRect band = m_backdrop->changingBand().adjusted(0, -AnimatedWaveBackground::blurSpread,
                                                           0, AnimatedWaveBackground::blurSpread);
    const QPoint origin = mapFrom(window(), m_backdrop->mapTo(window(), QPoint(0, 0)));
    update(band.translated(origin) & rect());
}

const QImage& LoginCard::face() {
    const QPoint origin =
        m_backdrop ? m_backdrop->mapFrom(window(), mapTo(window(), QPoint(0, 0))) : QPoint();
    const QRect area(origin, size());
    const bool behind = m_backdrop && m_backdrop->window() == window();
    const QSize backdropSize = behind ? m_backdrop->size() : QSize();
    const bool backdropDark = behind && m_backdrop->isDark();
    const qreal ratio = devicePixelRatioF();
    if (!m_faceStale && !m_face.isNull() && m_faceArea == area &&
        m_faceBackdropSize == backdropSize && m_faceBackdropDark == backdropDark &&
        m_faceRatio == ratio)
        return m_face;
    m_faceStale = false;
    m_faceArea = area;
    m_faceBackdropSize = backdropSize;
    m_faceBackdropDark = backdropDark;
    m_faceRatio = ratio;
    ++m_facesMade;

    m_face = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    m_face.setDevicePixelRatio(ratio);
    m_face.fill(Qt::transparent);
    QPainter painter(&m_face);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    if (behind) {
        m_blurredFrame = m_backdrop->frame();
        painter.setPen(Qt::NoPen);
        painter.setBrush(QBrush(m_backdrop->blurredArea(area)));
        painter.drawPath(shape);
    }
    const QColor tint = m_dark ? QColor(30, 41, 59, 190) : QColor(255, 255, 255, 205);
    const QColor edge = m_dark ? QColor(255, 255, 255, 28) : QColor(255, 255, 255, 235);
    painter.fillPath(shape, tint);
    painter.setPen(QPen(edge, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
    return m_face;
}

void LoginCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), face());
}

} // namespace kiv
