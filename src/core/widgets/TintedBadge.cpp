#include "core/widgets/TintedBadge.h"

#include "core/widgets/WidgetTheme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace kiv {

QSizeF TintedBadge::size() const {
    return {QFontMetricsF(font).horizontalAdvance(text) + 2 * horizontalPadding, height};
}

void TintedBadge::paint(QPainter& painter, const QRectF& rect) const {
    const QSizeF wanted = size();
    const qreal width = std::min(wanted.width(), rect.width());
    const QRectF box(rect.left(), rect.center().y() - height / 2, width, height);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(shape, WidgetTheme::withAlpha(color, fillAlpha));
    if (borderAlpha > 0) {
        painter.setPen(QPen(WidgetTheme::withAlpha(color, borderAlpha), 1));
        painter.drawPath(shape);
    }
    painter.setFont(font);
    painter.setPen(color);
    const QRectF textBox = box.adjusted(horizontalPadding, 0, -horizontalPadding, 0);
    const QString shown =
        QFontMetricsF(font).elidedText(text, Qt::ElideRight, textBox.width() + 0.5);
    painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft, shown);
    painter.restore();
}

} // namespace kiv
