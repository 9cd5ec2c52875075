#include "features/auth/presentation/LoginCard.h"

#include "features/auth/presentation/AnimatedWaveBackground.h"

#include <QPainter>
#include <QPainterPath>

namespace kiv {

namespace {
constexpr qreal radius = 24;
}

LoginCard::LoginCard(AnimatedWaveBackground* backdrop, QWidget* parent)
    : QFrame(parent)
    , m_backdrop(backdrop) {}

void LoginCard::setDark(bool dark) {
    m_dark = dark;
    update();
}

void LoginCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);

    if (m_backdrop && m_backdrop->window() == window()) {
        const QPoint origin = m_backdrop->mapFrom(window(), mapTo(window(), QPoint(0, 0)));
        painter.save();
        painter.setClipPath(shape);
        painter.drawImage(rect(), m_backdrop->blurredArea(QRect(origin, size())));
        painter.restore();
    }
    const QColor tint = m_dark ? QColor(30, 41, 59, 190) : QColor(255, 255, 255, 205);
    const QColor edge = m_dark ? QColor(255, 255, 255, 28) : QColor(255, 255, 255, 235);
    painter.fillPath(shape, tint);
    painter.setPen(QPen(edge, 1));
    painter.drawPath(shape);
}

} // namespace kiv
