/*
 * Draws a rounded placeholder box whose opacity rises and falls. Showing the box starts the
 * endless animation, each new animation value asks for a repaint, and paintEvent() turns the
 * current phase into an opacity through opacity().
 */
#include "core/shell/SkeletonContainer.h"

#include "core/widgets/WidgetTheme.h"

#include <QPainter>
#include <QPainterPath>

namespace kiv {

namespace {

constexpr qreal lowOpacity = 0.35;
constexpr qreal highOpacity = 0.75;

} // namespace

SkeletonContainer::SkeletonContainer(std::optional<int> width, std::optional<int> height,
                                     std::optional<qreal> borderRadius, QWidget* parent)
    : QWidget(parent)
    , m_width(width)
    , m_height(height)
    , m_radius(borderRadius.value_or(4)) {
    setObjectName(QStringLiteral("skeletonBox"));
    // Clicks and hovering pass to the widget beneath the box.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // One second up and one back down, without end; opacity() eases each half.
    m_pulse.setStartValue(0.0);
    m_pulse.setEndValue(1.0);
    m_pulse.setDuration(2000);
    m_pulse.setEasingCurve(QEasingCurve::Linear);
    m_pulse.setLoopCount(-1);
    connect(&m_pulse, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

// Folds the phase from 0 to 1 into a rise and a fall: 0.25 and 0.75 both give 0.5, which eases to
// 0.5 and so to an opacity of 0.55. Without a valid value the box rests at 0.35.
qreal SkeletonContainer::opacity() const {
    static const QEasingCurve easeInOut(QEasingCurve::InOutCubic);
    const QVariant value = m_pulse.currentValue();
    const qreal phase = value.isValid() ? value.toReal() : 0.0;
    const qreal there = phase < 0.5 ? phase * 2 : 2 - phase * 2;
    return lowOpacity + (highOpacity - lowOpacity) * easeInOut.valueForProgress(there);
}

QSize SkeletonContainer::sizeHint() const {
    return {m_width.value_or(0), m_height.value_or(0)};
}

void SkeletonContainer::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_pulse.state() != QAbstractAnimation::Running)
        m_pulse.start();
}

void SkeletonContainer::paintEvent(QPaintEvent*) {
    const bool dark = WidgetTheme::of(this).dark;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(dark ? QColor(255, 255, 255, 0x1F) : QColor(0xE0E0E0));
    p.setOpacity(opacity());
    // A radius above half the shorter side is cut down: a box 6 high with radius 4 gets 3.
    const qreal r = qMin(m_radius, qMin(width(), height()) / 2.0);
    p.drawRoundedRect(QRectF(rect()), r, r);
}

} // namespace kiv
