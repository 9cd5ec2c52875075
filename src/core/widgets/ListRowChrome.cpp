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
        // The pixels a crisp one-pixel line covers, filled as a span: far quicker than a line.
        painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), theme.divider);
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
