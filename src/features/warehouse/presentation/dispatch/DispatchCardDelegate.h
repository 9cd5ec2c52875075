#pragma once

#include "core/widgets/TextRunCache.h"
#include "features/warehouse/presentation/dispatch/DispatchCardLook.h"

#include <QRectF>
#include <QStyledItemDelegate>

#include <optional>

namespace kiv {

// Where the parts of one dispatch card lie inside its row; painting and clicks share it.
struct DispatchCardGeometry {
    static constexpr int rowHeight = 132;

    QRectF card;
    QRectF avatar;
    QRectF number;
    QRectF subtitle;
    QRectF progress;
    QRectF items;
    std::optional<QRectF> cancel;   // the cancel icon button
    std::optional<QRectF> nextStep; // "Process Picking" or "Ship & Dispatch"
    std::optional<QRectF> chip;
    std::optional<DispatchAction> step; // what nextStep does
    bool cancelEnabled = false;

    static DispatchCardGeometry of(const QRect& row, const DispatchCardLook& look);
    // The enabled control under point, if any.
    std::optional<DispatchAction> controlAt(const QPointF& point) const;
    std::optional<QRectF> rectOf(DispatchAction action) const;
};

// The control that has the keyboard focus, or that the mouse is over or presses.
struct DispatchCardMarks {
    int row = -1;
    std::optional<DispatchAction> focused;
    std::optional<DispatchAction> hovered;
    bool pressed = false;
};

// Paints the dispatch cards of DispatchListModel: avatar with the status emoji, number,
// subtitle, trailing controls, progress bar and the items line.
class DispatchCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit DispatchCardDelegate(QObject* parent = nullptr);

    void setMarks(const DispatchCardMarks& marks) { m_marks = marks; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    static QString labelOf(DispatchAction action);

private:
    DispatchCardMarks m_marks;
    mutable TextRunCache m_texts;
};

} // namespace kiv
