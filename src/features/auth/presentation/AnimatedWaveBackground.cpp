#include "features/auth/presentation/AnimatedWaveBackground.h"

#include "core/utils/FreshPages.h"

#include <QBackingStore>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kiv {

AnimatedWaveBackground::AnimatedWaveBackground(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("AnimatedWaveBackground"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_frames.setInterval(frameMsFor(height()));
    connect(&m_frames, &QTimer::timeout, this, &AnimatedWaveBackground::advance);
}

int AnimatedWaveBackground::frameMsFor(int height) {
    const qreal pixelsPerMs = WavePainter::fastestSweep * std::max(height, 1) / cycleMs;
    return std::clamp(static_cast<int>(std::floor(stepPixels / pixelsPerMs)), shortestFrameMs,
                      longestFrameMs);
}

void AnimatedWaveBackground::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_frames.setInterval(frameMsFor(height()));
}

QColor AnimatedWaveBackground::fillColour(bool dark) {
    return dark ? QColor(0x0F172A) : QColor(0xF1F5F9);
}

void AnimatedWaveBackground::setDark(bool dark) {
    if (m_painter.dark == dark)
        return;
    m_painter.dark = dark;
    ++m_frame;
    update();
}

void AnimatedWaveBackground::advance() {
    WavePainter next = m_painter;
    next.t = std::fmod(m_startValue + qreal(m_clock.elapsed()) / cycleMs, 1.0);
    if (!next.shouldRepaint(m_painter))
        return;
    m_painter = next;
    ++m_frame;
    update(drawBand() & tickArea());
    Q_EMIT advanced();
}

QRect AnimatedWaveBackground::changingBand() const {
    const qreal h = height();
    const int top = static_cast<int>(std::floor(WavePainter::highestReach * h)) - 2;
    const int bottom = static_cast<int>(std::ceil(WavePainter::lowestReach * h)) + 2;
    return QRect(0, top, width(), bottom - top);
}

void AnimatedWaveBackground::setCover(QWidget* cover, int cornerRadius) {
    m_cover = cover;
    m_coverRadius = cornerRadius;
}

QRegion AnimatedWaveBackground::tickArea() const {
    return QRegion(changingBand()) - coveredArea();
}

QRegion AnimatedWaveBackground::coveredArea() const {
    if (!m_cover || !m_cover->isVisible() || m_cover->window() != window())
        return {};
    // Only where it is not clipped away by its parents (a scrolled card) does it hide anything.
    QRect shown = m_cover->rect();
    for (const QWidget* w = m_cover; w != window(); w = w->parentWidget())
        shown = w->parentWidget()->rect() & shown.translated(w->pos());
    const QPoint offset = mapFrom(window(), m_cover->mapTo(window(), QPoint(0, 0)));
    // Its outermost pixels are drawn half covered.
    const QRect covered = QRect(offset, m_cover->size()).adjusted(1, 1, -1, -1);
    shown.translate(mapFrom(window(), QPoint(0, 0)));
    const int r = m_coverRadius;
    // Its corners are rounded off: the waves show there.
    return (QRegion(covered.adjusted(r, 0, -r, 0)) + QRegion(covered.adjusted(0, r, 0, -r))) &
           QRegion(shown);
}

QRegion AnimatedWaveBackground::drawBand() {
    const QRect band = changingBand() & rect();
    return m_band.draw(m_painter, size(), band.top(), band.height(),
                       fillColour(m_painter.dark).rgb());
}

QImage AnimatedWaveBackground::shrunkArea(const QRect& area) const {
    if (area.isEmpty())
        return {};
    constexpr int shrink = blurShrink;
    const QSize small((area.width() + shrink - 1) / shrink, (area.height() + shrink - 1) / shrink);
    QImage image(small, QImage::Format_ARGB32_Premultiplied);
    image.fill(fillColour(m_painter.dark));
    QPainter painter(&image);
    painter.scale(qreal(small.width()) / area.width(), qreal(small.height()) / area.height());
    painter.translate(-area.topLeft());
    // A path point per pixel of the small picture.
    m_painter.paint(painter, size(), shrink);
    painter.end();
    return image;
}

void AnimatedWaveBackground::paintEvent(QPaintEvent* event) {
    prepareWindowPixels();
    QPainter painter(this);
    const QRect band = changingBand() & rect();
    // What the cover paints over whole is left to it: on the sign-in screen that is the card,
    // about a third of the band.
    const QRegion shown = event->region() - coveredArea();
    const QRgb fill = fillColour(m_painter.dark).rgb();
    // Above the band every wave covers all, below it none: no paths to fill there, which
    // matters for a caret blinking over the background.
    const QRegion above = shown & QRect(0, 0, width(), std::max(0, band.top()));
    for (const QRect& area : above)
        m_painter.paintCovered(painter, area, size(), fill);
    const QRegion below = shown & QRect(0, band.bottom() + 1, width(), height());
    for (const QRect& area : below)
        painter.fillRect(area, QColor::fromRgb(fill));
    const QRegion inBand = shown & band;
    if (inBand.isEmpty())
        return;
    drawBand();
    m_band.paint(painter, inBand);
}

void AnimatedWaveBackground::prepareWindowPixels() {
    // The background is the first to write the window's pixels, all of them, into memory the
    // window system has just handed out. Made ready in one call, that memory costs a fraction of
    // what touching it page by page does (most of the first frame's painting on a virtual
    // machine). Once per picture of the window: it is new after each resize.
    QBackingStore* store = backingStore();
    QPaintDevice* device = store ? store->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image)
        return;
    // Read only: the picture's memory is prepared, never written or copied.
    const auto* pixels = static_cast<const QImage*>(device);
    if (pixels->constBits() == m_preparedPixels)
        return;
    m_preparedPixels = pixels->constBits();
    prepareFreshPages(const_cast<uchar*>(m_preparedPixels), std::size_t(pixels->sizeInBytes()));
}

void AnimatedWaveBackground::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_frames.isActive())
        return;
    // Goes on from where it stood when hidden.
    m_startValue = m_painter.t;
    m_clock.start();
    m_frames.start();
}

void AnimatedWaveBackground::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!m_frames.isActive())
        return;
    m_frames.stop();
    advance();
}

} // namespace kiv
