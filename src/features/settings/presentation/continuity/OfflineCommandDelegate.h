#pragma once

#include <QStyledItemDelegate>

namespace kiv {

// Paints one command row: the state's dot, the title over the detail lines, and the state
// chip outlined in the state's colour at the right.
class OfflineCommandDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int rowHeight = 78;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace kiv
