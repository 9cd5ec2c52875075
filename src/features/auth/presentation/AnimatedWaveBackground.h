#pragma once

#include "features/auth/presentation/WavePainter.h"

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>

namespace kiv {

// The sign-in screen's backdrop: a plain fill and the waves, moving through one cycle every
// 14 seconds for as long as the background is shown. The waves move a pixel or two in a
// frame of frameMs, so they are redrawn at that pace rather than at the display's rate:
// smooth to the eye, and cheap while the screen sits idle.
class AnimatedWaveBackground : public QWidget {
    Q_OBJECT
public:
    static constexpr int cycleMs = 14000;
    static constexpr int frameMs = 50;

    explicit AnimatedWaveBackground(QWidget* parent = nullptr);

    void setDark(bool dark);
    bool isDark() const { return m_painter.dark; }
    // The current point of the cycle, 0 to 1.
    qreal value() const { return m_painter.t; }
    bool isAnimating() const { return m_frames.isActive(); }
    // Counts the pictures drawn so far: what is made from the picture can be kept per frame.
    quint64 frame() const { return m_frame; }

    static QColor fillColour(bool dark);

    // The picture within area (in this widget's coordinates), strongly blurred: for the
    // frosted surfaces laid over it.
    QImage blurredArea(const QRect& area) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void advance();

    QTimer m_frames;
    QElapsedTimer m_clock; // since the cycle point m_startValue
    qreal m_startValue = 0;
    quint64 m_frame = 0;
    WavePainter m_painter;
};

} // namespace kiv
