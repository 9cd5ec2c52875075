#pragma once

#include "features/auth/presentation/WavePainter.h"

#include <QImage>
#include <QVariantAnimation>
#include <QWidget>

namespace kiv {

// The sign-in screen's backdrop: a plain fill and the waves, moving through one cycle every
// 14 seconds for as long as the background is shown.
class AnimatedWaveBackground : public QWidget {
    Q_OBJECT
public:
    static constexpr int cycleMs = 14000;

    explicit AnimatedWaveBackground(QWidget* parent = nullptr);

    void setDark(bool dark);
    bool isDark() const { return m_painter.dark; }
    // The current point of the cycle, 0 to 1.
    qreal value() const { return m_painter.t; }
    bool isAnimating() const { return m_animation.state() == QAbstractAnimation::Running; }

    static QColor fillColour(bool dark);

    // The picture within area (in this widget's coordinates), strongly blurred: for the
    // frosted surfaces laid over it.
    QImage blurredArea(const QRect& area) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void advance(const QVariant& value);

    QVariantAnimation m_animation;
    WavePainter m_painter;
};

} // namespace kiv
