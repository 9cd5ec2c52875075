#include "core/widgets/ListRowChrome.h"

#include "core/widgets/WidgetTheme.h"

#include <QAbstractItemModel>
#include <QPainter>
#include <QStyleOptionViewItem>

namespace kiv {

void paintListRowChrome(QPainter& painter, const QStyleOptionViewItem& option,
                        const QModelIndex& index, const WidgetTheme& theme) {
    const QRect rect = option.rect;
    painter.save();
    if (index.row() + 1 < index.model()->rowCount(index.parent())) {
        painter.setRenderHint(QPainter::Antialiasing, false); // a crisp line, and much quicker
        painter.setPen(QPen(theme.divider, 1));
        painter.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    }
    if (option.state & QStyle::State_HasFocus) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(theme.primary, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect).adjusted(1, 1, -1, -1), 6, 6);
    }
    painter.restore();
}

} // namespace kiv
