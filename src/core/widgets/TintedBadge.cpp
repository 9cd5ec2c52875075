/*
 * Measures and paints a tinted label, both through the shared text cache, so size() and paint()
 * work from the same text width.
 */
#include "core/widgets/TintedBadge.h"

#include "core/theme/Contrast.h"
#include "core/widgets/RoundedBox.h"
#include "core/widgets/TextRunCache.h"
#include "core/widgets/WidgetTheme.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>

namespace kiv {

namespace {

// The hue itself where it reads on its tint over the theme's surface, else a shade of it that
// does.
QColor badgeText(const QColor& color, qreal fillAlpha) {
    // The fill is translucent, so the text colour is chosen against the tint blended over the
    // palette's base colour, not against the hue alone.
    const QColor surface = QApplication::palette().color(QPalette::Base);
    return readableOn(color, WidgetTheme::over(WidgetTheme::withAlpha(color, fillAlpha), surface));
}

} // namespace

QSizeF TintedBadge::size() const {
    return {sharedTextRuns().width(text, font) + 2 * horizontalPadding, height};
}

bool TintedBadge::paint(QPainter& painter, const QRectF& rect) const {
    const QSizeF wanted = size();
    const qreal width = std::min(wanted.width(), rect.width());
    const QRectF box(rect.left(), rect.center().y() - height / 2, width, height);
    painter.save();
    RoundedBox::paint(painter, box, radius, WidgetTheme::withAlpha(color, fillAlpha),
                      borderAlpha > 0 ? WidgetTheme::withAlpha(color, borderAlpha) : QColor());
    // toAlignedRect() rounds outwards, so a fractional text width is not cut just because the rect
    // has whole pixels.
    const bool cut = sharedTextRuns().draw(
        painter, text, font, badgeText(color, fillAlpha),
        box.adjusted(horizontalPadding, 0, -horizontalPadding, 0).toAlignedRect(),
        Qt::AlignLeft | Qt::AlignVCenter);
    painter.restore();
    return cut;
}

} // namespace kiv
