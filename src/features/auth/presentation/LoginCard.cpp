#include "features/auth/presentation/LoginCard.h"

#include "features/auth/presentation/AnimatedWaveBackground.h"

#include <QPainter>
#include <QPainterPath>

namespace kiv {

namespace {
constexpr qreal radius = 24;
// Under the card's tint the blurred waves barely move: a new blur every few frames is enough.
constexpr quint64 framesPerBlur = 6;
} // namespace

LoginCard::LoginCard(AnimatedWaveBackground* backdrop, QWidget* parent)
    : QFrame(parent)
    , m_backdrop(backdrop) {}

void LoginCard::setDark(bool dark) {
    m_dark = dark;
    update();
}

QImage LoginCard::backdropBehind() {
    const QPoint origin = m_backdrop->mapFrom(window(), mapTo(window(), QPoint(0, 0)));
    const QRect area(origin, size());
    // A caret blinking in a field repaints the card too; the blur is kept between frames.
    if (m_blurred.isNull() || m_backdrop->frame() >= m_blurredFrame + framesPerBlur ||
        m_blurredDark != m_backdrop->isDark() || m_blurredArea != area ||
        m_blurredBackdropSize != m_backdrop->size()) {
        m_blurredDark = m_backdrop->isDark();
        m_blurred = m_backdrop->blurredArea(area);
        m_blurredFrame = m_backdrop->frame();
        m_blurredArea = area;
        m_blurredBackdropSize = m_backdrop->size();
    }
    return m_blurred;
}

void LoginCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);

    if (m_backdrop && m_backdrop->window() == window()) {
        painter.save();
        painter.setClipPath(shape);
        painter.drawImage(rect(), backdropBehind());
        painter.restore();
    }
    const QColor tint = m_dark ? QColor(30, 41, 59, 190) : QColor(255, 255, 255, 205);
    const QColor edge = m_dark ? QColor(255, 255, 255, 28) : QColor(255, 255, 255, 235);
    painter.fillPath(shape, tint);
    painter.setPen(QPen(edge, 1));
    painter.drawPath(shape);
}

} // namespace kiv
