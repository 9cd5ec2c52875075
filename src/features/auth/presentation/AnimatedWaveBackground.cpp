#include "features/auth/presentation/AnimatedWaveBackground.h"

#include <QPainter>

#include <cmath>

namespace kiv {

AnimatedWaveBackground::AnimatedWaveBackground(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("AnimatedWaveBackground"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    m_animation.setDuration(cycleMs);
    m_animation.setLoopCount(-1);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, &AnimatedWaveBackground::advance);
}

QColor AnimatedWaveBackground::fillColour(bool dark) {
    return dark ? QColor(0x0F172A) : QColor(0xF1F5F9);
}

void AnimatedWaveBackground::setDark(bool dark) {
    if (m_painter.dark == dark)
        return;
    m_painter.dark = dark;
    update();
}

void AnimatedWaveBackground::advance(const QVariant& value) {
    WavePainter next = m_painter;
    next.t = value.toReal();
    if (!next.shouldRepaint(m_painter))
        return;
    m_painter = next;
    const qreal h = height();
    const int top = static_cast<int>(std::floor(WavePainter::highestReach * h)) - 2;
    const int bottom = static_cast<int>(std::ceil(WavePainter::lowestReach * h)) + 2;
    update(0, top, width(), bottom - top);
}

QImage AnimatedWaveBackground::blurredArea(const QRect& area) const {
    if (area.isEmpty())
        return {};
    // Drawn at a tenth of the size and scaled up smoothly: a cheap, soft blur.
    constexpr int shrink = 10;
    const QSize small((area.width() + shrink - 1) / shrink, (area.height() + shrink - 1) / shrink);
    QImage image(small, QImage::Format_ARGB32_Premultiplied);
    image.fill(fillColour(m_painter.dark));
    QPainter painter(&image);
    painter.scale(qreal(small.width()) / area.width(), qreal(small.height()) / area.height());
    painter.translate(-area.topLeft());
    m_painter.paint(painter, size());
    painter.end();
    return image.scaled(area.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void AnimatedWaveBackground::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), fillColour(m_painter.dark));
    m_painter.paint(painter, size());
}

void AnimatedWaveBackground::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_animation.state() == QAbstractAnimation::Paused)
        m_animation.resume();
    else if (m_animation.state() == QAbstractAnimation::Stopped)
        m_animation.start();
}

void AnimatedWaveBackground::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (m_animation.state() == QAbstractAnimation::Running)
        m_animation.pause();
}

} // namespace kiv
