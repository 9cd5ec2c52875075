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
    // A text cut with an ellipsis shows whole as the cell's tool tip.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // The part of a cell's rectangle that holds its content.
    static QRect contentRect(const QRect& cellRect);
    // The cell's whole text when the cell at that rectangle cuts it; empty when all of it shows.
    // A painted cell is drawn once unseen to learn what it cuts (its chips, its lines).
    static QString cutText(const TableCell& cell, const QRect& cellRect,
                           const QWidget* view = nullptr);
};

} // namespace kiv
