/*
 * Draws a faint full ring with a brighter arc over it, and moves the arc by a timer that runs
 * between the show and hide events.
 */
#include "core/widgets/CircularProgress.h"

#include "core/widgets/WidgetTheme.h"

#include <QPainter>

namespace kiv {

CircularProgress::CircularProgress(int diameter, QWidget* parent)
    : QWidget(parent)
    , m_diameter(diameter) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Loading"));
    m_timer.setInterval(16);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Six degrees every 16 ms is 60 steps a turn, about one second.
        m_angle = (m_angle + 6) % 360;
        update();
    });
}

QSize CircularProgress::sizeHint() const {
    return {m_diameter, m_diameter};
}

void CircularProgress::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A diameter of 36 gives a stroke of 3.6; below 25 the minimum of 2.5 holds.
    const qreal stroke = qMax(2.5, m_diameter / 10.0);
    const QRectF ring = QRectF(rect()).adjusted(stroke, stroke, -stroke, -stroke);
    const QColor primary = WidgetTheme::of(this).primary;
    painter.setPen(QPen(WidgetTheme::withAlpha(primary, 0.15), stroke));
    painter.drawEllipse(ring);
    painter.setPen(QPen(primary, stroke, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree, counterclockwise, so the negated start turns
    // the 100-degree arc clockwise.
    painter.drawArc(ring, -m_angle * 16, 100 * 16);
}

void CircularProgress::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_timer.start();
}

void CircularProgress::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_timer.stop();
}

} // namespace kiv
