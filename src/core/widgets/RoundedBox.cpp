#include "core/widgets/RoundedBox.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>

#include <cmath>

namespace kiv {

void RoundedBox::paint(QPainter& painter, const QRectF& rect, qreal radius, const QColor& fill,
                       const QColor& border, qreal borderWidth) {
    const QSize size(int(std::lround(rect.width())), int(std::lround(rect.height())));
    if (size.isEmpty())
        return;
    const bool bordered = border.isValid() && border.alpha() > 0 && borderWidth > 0;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QString key = QStringLiteral("kiv-box-%1x%2-%3-%4-%5-%6-%7")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(radius)
                            .arg(fill.rgba(), 0, 16)
                            .arg(bordered ? border.rgba() : 0u, 0, 16)
                            .arg(bordered ? borderWidth : 0)
                            .arg(ratio);
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = QPixmap(size * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal inset = bordered ? borderWidth / 2 : 0;
        const QRectF box =
            QRectF(QPointF(0, 0), QSizeF(size)).adjusted(inset, inset, -inset, -inset);
        const qreal r = qMax<qreal>(0, qMin(radius - inset, qMin(box.width(), box.height()) / 2));
        QPainterPath shape;
        shape.addRoundedRect(box, r, r);
        p.fillPath(shape, fill);
        if (bordered) {
            p.setPen(QPen(border, borderWidth));
            p.drawPath(shape);
        }
        p.end();
        QPixmapCache::insert(key, pixmap);
    }
    painter.drawPixmap(QPoint(int(std::lround(rect.left())), int(std::lround(rect.top()))), pixmap);
}

} // namespace kiv
