/*
 * Paints a push button entirely by itself: a gradient, tints for its state, and either the text or
 * a turning arc. setLoading and the show and hide events all go through updateSpinner, which runs
 * the animation only while the button is both loading and visible. Each animation step requests a
 * repaint, and paintEvent reads the angle back from the animation. Loading changes the picture
 * only; whether the button is enabled is set separately.
 */
#include "features/auth/presentation/SignInButton.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace kiv {

SignInButton::SignInButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent) {
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    m_spin.setStartValue(0.0);
    m_spin.setEndValue(360.0);
    m_spin.setDuration(900);
    // Repeats until stop() is called. The end value, 360, is the same angle as 0, so the arc does
    // not jump between turns.
    m_spin.setLoopCount(-1);
    connect(&m_spin, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void SignInButton::setLoading(bool loading) {
    if (m_loading == loading)
        return;
    m_loading = loading;
    updateSpinner();
    update();
}

QSize SignInButton::sizeHint() const {
    // Fixed, whatever the text: a longer label does not widen the button.
    return {200, 48};
}

void SignInButton::updateSpinner() {
    const bool spin = m_loading && isVisible();
    if (spin && m_spin.state() != QAbstractAnimation::Running)
        m_spin.start();
    else if (!spin)
        m_spin.stop();
}

void SignInButton::showEvent(QShowEvent* event) {
    QPushButton::showEvent(event);
    updateSpinner();
}

void SignInButton::hideEvent(QHideEvent* event) {
    QPushButton::hideEvent(event);
    updateSpinner();
}

void SignInButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);

    QLinearGradient gradient(area.topLeft(), area.bottomRight());
    gradient.setColorAt(0, QColor(0x8B5CF6));
    gradient.setColorAt(1, QColor(0x3B82F6));
    // Disabled for a running sign-in it stays in colour, only quieter.
    painter.setOpacity(isEnabled() ? 1.0 : 0.7);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(area, 14, 14);
    if (isDown() || underMouse()) {
        painter.setBrush(QColor(255, 255, 255, isDown() ? 46 : 26));
        painter.drawRoundedRect(area, 14, 14);
    }
    // The two-pixel pen on a line two pixels in covers one to three pixels inside the edge. Radius
    // 12 is 14 less those two pixels, so the ring follows the button's corners.
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(255, 255, 255, 170), 2));
        painter.drawRoundedRect(area.adjusted(2, 2, -2, -2), 12, 12);
    }
    // The arc and the text stay at full strength even when the button behind them is faded.
    painter.setOpacity(1.0);

    if (m_loading) {
        const qreal diameter = 20;
        const QRectF circle(area.center().x() - diameter / 2, area.center().y() - diameter / 2,
                            diameter, diameter);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
        // drawArc counts in sixteenths of a degree, counterclockwise when positive, so the minus
        // sign turns the arc clockwise: at 90 degrees start is -1440. The span of 270 degrees
        // leaves a quarter of the circle open.
        const int start = static_cast<int>(-m_spin.currentValue().toReal() * 16);
        painter.drawArc(circle, start, 270 * 16);
        return;
    }
    // In the button's own font, the buttons' face: one typeface fewer to load before the
    // sign-in screen first shows.
    painter.setPen(Qt::white);
    painter.drawText(area, Qt::AlignCenter, text());
}

} // namespace kiv
