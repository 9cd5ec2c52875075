#pragma once

#include "features/auth/presentation/WavePainter.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace kiv {

// The sign-in screen's backdrop: a plain fill and the waves, moving through one cycle every
// 14 seconds for as long as the background is shown. The waves are redrawn each time their
// fastest line has moved about stepPixels rather than at the display's rate: smooth to the
// eye, and cheap while the screen sits idle.
class AnimatedWaveBackground : public QWidget {
    Q_OBJECT
public:
    static constexpr int cycleMs = 14000;
    static constexpr qreal stepPixels = 2;
    // Frames last this long at least (tall windows) and at most (short ones).
    static constexpr int shortestFrameMs = 50;
    static constexpr int longestFrameMs = 100;
    // The length of a frame at a height: as long as the fastest wave line takes for stepPixels.
    static int frameMsFor(int height);

    explicit AnimatedWaveBackground(QWidget* parent = nullptr);

    void setDark(bool dark);
    bool isDark() const { return m_painter.dark; }
    // The current point of the cycle, 0 to 1.
    qreal value() const { return m_painter.t; }
    bool isAnimating() const { return m_frames.isActive(); }
    // Counts the pictures drawn so far: what is made from the picture can be kept per frame.
    quint64 frame() const { return m_frame; }

    static QColor fillColour(bool dark);

    // The picture within area (in this widget's coordinates) at a tenth of its size: stretched
    // smoothly over area, a strongly blurred copy for the frosted surfaces laid over it.
    QImage shrunkArea(const QRect& area) const;
    static constexpr int blurShrink = 10;
    // How far the blur carries a change of the picture, in pixels.
    static constexpr int blurSpread = 22;

    // The rows the waves move in (in this widget's coordinates): the rest never changes.
    QRect changingBand() const;
    // A widget over this one that paints its own copy of the picture everywhere but in its
    // rounded corners: neither a tick nor any other repaint paints what lies beneath it.
    void setCover(QWidget* cover, int cornerRadius);
    // The area a tick may repaint: the band, less what the cover hides. A tick repaints only
    // the pixels of it that the wave lines crossed.
    QRegion tickArea() const;
    // What the cover paints over whole (in this widget's coordinates), none while it is hidden
    // or in another window: the background leaves it unpainted.
    QRegion coveredArea() const;

Q_SIGNALS:
    // A tick moved the waves on (after the repaint was asked for).
    void advanced();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void advance();
    // Brings the band's pixels to the current picture; gives the area that changed.
    QRegion drawBand();
    // Makes the window's fresh picture memory ready before the first paint writes it.
    void prepareWindowPixels();

    QTimer m_frames;
    QElapsedTimer m_clock; // since the cycle point m_startValue
    qreal m_startValue = 0;
    quint64 m_frame = 0;
    WavePainter m_painter;
    // The band as the last tick drew it.
    WaveBand m_band;
    QPointer<QWidget> m_cover;
    // The window picture made ready last.
    const uchar* m_preparedPixels = nullptr;
    int m_coverRadius = 0;
};

} // namespace kiv
