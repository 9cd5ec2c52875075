#include "core/widgets/TintedBadge.h"

#include "core/widgets/RoundedBox.h"
#include "core/widgets/TextRunCache.h"
#include "core/widgets/WidgetTheme.h"

#include <QPainter>

namespace kiv {

QSizeF TintedBadge::size() const {
    return {sharedTextRuns().width(text, font) + 2 * horizontalPadding, height};
}

void TintedBadge::paint(QPainter& painter, const QRectF& rect) const {
    const QSizeF wanted = size();
    const qreal width = std::min(wanted.width(), rect.width());
    const QRectF box(rect.left(), rect.center().y() - height / 2, width, height);
    painter.save();
    RoundedBox::paint(painter, box, radius, WidgetTheme::withAlpha(color, fillAlpha),
                      borderAlpha > 0 ? WidgetTheme::withAlpha(color, borderAlpha) : QColor());
    sharedTextRuns().draw(painter, text, font, color,
                          box.adjusted(horizontalPadding, 0, -horizontalPadding, 0).toAlignedRect(),
                          Qt::AlignLeft | Qt::AlignVCenter);
    painter.restore();
}

} // namespace kiv
