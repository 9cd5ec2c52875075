#pragma once

#include <QAbstractItemDelegate>

namespace kiv {

class TableCell;

// Draws a cell's text or custom painting inside its 10-pixel side padding. Row backgrounds
// and borders are drawn by the table itself, once per row.
class StickyTableDelegate : public QAbstractItemDelegate {
    Q_OBJECT
public:
    static constexpr int cellPadding = 10;

    explicit StickyTableDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The part of a cell's rectangle that holds its content.
    static QRect contentRect(const QRect& cellRect);
};

} // namespace kiv
