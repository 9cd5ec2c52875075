/*
 * Turns mouse and keyboard input on painted cards into actionTriggered signals, since the cards
 * hold no real widgets. A control is named by a Slot of row and action: mouse positions reach one
 * through slotAt, Tab through neighbour and the arrow keys through controlsOf, and a click or a
 * key press then ends in trigger. m_marks holds the focused, hovered and pressed state, and
 * setMarks hands it to the delegate and repaints. Slots exist only once setDispatchModel has
 * supplied the rows.
 */
#include "features/warehouse/presentation/dispatch/DispatchListView.h"

#include "features/warehouse/presentation/dispatch/DispatchListModel.h"

#include <QFocusEvent>
#include <QHelpEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QToolTip>

#include <algorithm>

namespace kiv {

DispatchListView::DispatchListView(QWidget* parent)
    : QListView(parent)
    , m_delegate(new DispatchCardDelegate(this)) {
    setItemDelegate(m_delegate);
    // Holds because the delegate's sizeHint gives each row the same height.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setTabKeyNavigation(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(24);
}

void DispatchListView::setDispatchModel(DispatchListModel* model) {
    m_model = model;
    setModel(model);
    connect(model, &QAbstractItemModel::modelReset, this, &DispatchListView::rowsChanged);
    connect(model, &QAbstractItemModel::dataChanged, this, &DispatchListView::rowsChanged);
}

// Paints one sample card per status into a throwaway image, which fills the caches for widths,
// fonts, emoji pictures and text runs before the first real paint.
void DispatchListView::warmUp() {
    DispatchListModel samples;
    QList<DispatchTask> tasks;
    for (const QString& status : {DispatchTask::picking, DispatchTask::packed,
                                  DispatchTask::dispatched, DispatchTask::cancelled, QString()}) {
        DispatchTask task;
        task.id = status;
        task.dispatchNumber = QStringLiteral("DSP-0123456789");
        task.salesOrderRef = QStringLiteral("SO-0123456789");
        task.customer = QStringLiteral("Customer");
        task.status = status;
        task.items = {DispatchItem{}};
        tasks.append(task);
    }
    samples.setDispatches(tasks, false);
    const int width = std::max(viewport()->width(), 640);
    QImage picture(QSize(width, DispatchCardGeometry::rowHeight) * devicePixelRatioF(),
                   QImage::Format_ARGB32_Premultiplied);
    // Emoji pictures are kept by pixel ratio, so the image must have the view's ratio for the real
    // cards to find them again.
    picture.setDevicePixelRatio(devicePixelRatioF());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = QRect(0, 0, width, DispatchCardGeometry::rowHeight);
    for (int row = 0; row < samples.rowCount(); ++row) {
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        m_delegate->paint(&painter, option, samples.index(row));
    }
}

void DispatchListView::rowsChanged() {
    // A status change can take away the focused control (a shipped card has none).
    if (m_marks.row >= 0 && m_marks.focused) {
        if (m_marks.row >= m_model->rowCount() ||
            !controlsOf(m_marks.row).contains(*m_marks.focused)) {
            // With the ring on row 4 and only 3 rows left, it moves to row 2. If a Picking card
            // becomes Packed on the same row, the ring passes from Process Picking to Ship, the
            // last control. A row without controls, or an empty list with row -1, leaves no marks.
            const int row = std::min(m_marks.row, m_model->rowCount() - 1);
            DispatchCardMarks marks;
            if (row >= 0 && !controlsOf(row).isEmpty()) {
                marks.row = row;
                marks.focused = controlsOf(row).last();
            }
            setMarks(marks);
        }
    }
    // A press begun before the change must not act on release, as its row may now hold another
    // dispatch.
    m_pressed.reset();
}

// Uses the same look and layout as the delegate's paint, in viewport coordinates. The row must be
// in range.
DispatchCardGeometry DispatchListView::geometryOf(int row) const {
    const DispatchTask& task = m_model->dispatchAt(row);
    const DispatchCardLook look = DispatchCardLook::of(task, m_model->usingOfflineSnapshot());
    return DispatchCardGeometry::of(visualRect(m_model->index(row)), look);
}

// The order is the one on screen from left to right, so last() is the next step. Busy cards keep
// their controls here: they can hold the focus, and trigger refuses them.
QList<DispatchAction> DispatchListView::controlsOf(int row) const {
    QList<DispatchAction> controls;
    if (!m_model || row < 0 || row >= m_model->rowCount())
        return controls;
    const DispatchTask& task = m_model->dispatchAt(row);
    const DispatchCardLook look = DispatchCardLook::of(task, m_model->usingOfflineSnapshot());
    if (!look.nextStep)
        return controls;
    if (look.cancelEnabled)
        controls.append(DispatchAction::Cancel);
    controls.append(*look.nextStep);
    return controls;
}

std::optional<QRect> DispatchListView::controlRect(int row, DispatchAction action) const {
    if (!m_model || row < 0 || row >= m_model->rowCount())
        return std::nullopt;
    const std::optional<QRectF> rect = geometryOf(row).rectOf(action);
    if (!rect)
        return std::nullopt;
    return rect->toAlignedRect();
}

std::optional<DispatchListView::Slot> DispatchListView::slotAt(const QPoint& point) const {
    if (!m_model)
        return std::nullopt;
    const QModelIndex index = indexAt(point);
    if (!index.isValid() || m_model->isBusy(m_model->dispatchAt(index.row()).id))
        return std::nullopt;
    const std::optional<DispatchAction> action = geometryOf(index.row()).controlAt(point);
    if (!action)
        return std::nullopt;
    return Slot{index.row(), *action};
}

// Looks inside the card first, then through further rows, skipping cards that end in a chip. From
// Ship on row 0, with a chip on row 1 and a Picking card on row 2 that can be cancelled, forward
// gives Cancel on row 2. An action the card doesn't have goes straight to the other rows. There is
// no wrap, so past either end the answer is none.
std::optional<DispatchListView::Slot> DispatchListView::neighbour(const Slot& from,
                                                                  bool next) const {
    const QList<DispatchAction> here = controlsOf(from.row);
    const qsizetype at = here.indexOf(from.action);
    if (at >= 0) {
        const qsizetype to = at + (next ? 1 : -1);
        if (to >= 0 && to < here.size())
            return Slot{from.row, here.at(to)};
    }
    for (int row = from.row + (next ? 1 : -1); row >= 0 && row < m_model->rowCount();
         row += next ? 1 : -1) {
        const QList<DispatchAction> controls = controlsOf(row);
        if (!controls.isEmpty())
            return Slot{row, next ? controls.first() : controls.last()};
    }
    return std::nullopt;
}

// Changes to m_marks go through here, so the delegate's copy stays equal. Both the row left and
// the row entered are repainted, and each is checked because the list may have shrunk.
void DispatchListView::setMarks(const DispatchCardMarks& marks) {
    const int oldRow = m_marks.row;
    m_marks = marks;
    m_delegate->setMarks(marks);
    if (oldRow >= 0 && m_model && oldRow < m_model->rowCount())
        update(m_model->index(oldRow));
    if (marks.row >= 0 && marks.row != oldRow && m_model && marks.row < m_model->rowCount())
        update(m_model->index(marks.row));
}

void DispatchListView::focusSlot(const std::optional<Slot>& slot) {
    DispatchCardMarks marks = m_marks;
    if (!slot) {
        marks.focused.reset();
        setMarks(marks);
        return;
    }
    // One row serves focus and hover alike, so a hover on the old row cannot go along.
    if (marks.row != slot->row)
        marks.hovered.reset();
    marks.row = slot->row;
    marks.focused = slot->action;
    setMarks(marks);
    scrollTo(m_model->index(slot->row));
}

void DispatchListView::trigger(const Slot& slot) {
    // Keys don't pass through slotAt, so busy is tested again here.
    if (!m_model || slot.row >= m_model->rowCount() ||
        m_model->isBusy(m_model->dispatchAt(slot.row).id))
        return;
    // Copied first: the receiver may replace the rows.
    const QString id = m_model->dispatchAt(slot.row).id;
    Q_EMIT actionTriggered(id, slot.action);
}

bool DispatchListView::focusNextPrevChild(bool next) {
    if (m_model && m_marks.focused && hasFocus()) {
        if (const std::optional<Slot> to = neighbour(Slot{m_marks.row, *m_marks.focused}, next)) {
            focusSlot(to);
            return true;
        }
    }
    // Past the last control in this direction the ring is dropped and QWidget moves the focus on,
    // so a later Tab into the list starts at the visible edge.
    focusSlot(std::nullopt);
    return QWidget::focusNextPrevChild(next);
}

void DispatchListView::focusInEvent(QFocusEvent* event) {
    QListView::focusInEvent(event);
    if (!m_model || m_model->rowCount() == 0)
        return;
    // The ring marks keyboard work; a click or the window's activation shows none.
    if (event->reason() != Qt::TabFocusReason && event->reason() != Qt::BacktabFocusReason &&
        event->reason() != Qt::ShortcutFocusReason && event->reason() != Qt::OtherFocusReason)
        return;
    const bool backwards = event->reason() == Qt::BacktabFocusReason;
    const QModelIndex top = indexAt(QPoint(1, 1));
    const QModelIndex bottom = indexAt(QPoint(1, viewport()->height() - 2));
    int row = backwards ? (bottom.isValid() ? bottom.row() : m_model->rowCount() - 1)
                        : (top.isValid() ? top.row() : 0);
    // focusOutEvent keeps the focused mark, so after a click elsewhere the Tab key returns to the
    // same control.
    if (m_marks.focused && m_marks.row >= 0 && m_marks.row < m_model->rowCount()) {
        focusSlot(Slot{m_marks.row, *m_marks.focused});
        return;
    }
    const QList<DispatchAction> controls = controlsOf(row);
    if (!controls.isEmpty()) {
        focusSlot(Slot{row, backwards ? controls.last() : controls.first()});
        return;
    }
    // The row has no controls, so neighbour cannot find Cancel in it and moves on to the nearest
    // card in the direction of travel that has some.
    if (const auto found = neighbour(Slot{row, DispatchAction::Cancel}, !backwards))
        focusSlot(found);
}

void DispatchListView::focusOutEvent(QFocusEvent* event) {
    QListView::focusOutEvent(event);
    setMarks(m_marks); // repaints without the ring
    if (m_marks.row >= 0 && m_model && m_marks.row < m_model->rowCount())
        update(m_model->index(m_marks.row));
}

void DispatchListView::keyPressEvent(QKeyEvent* event) {
    if (!m_model) {
        QListView::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (m_marks.focused) {
            trigger(Slot{m_marks.row, *m_marks.focused});
            event->accept();
            return;
        }
        break;
    case Qt::Key_Down:
    case Qt::Key_Up: {
        const bool down = event->key() == Qt::Key_Down;
        // Without a marked row, -1 + 1 starts Down at the first card, while Up has nowhere to go.
        for (int row = m_marks.row + (down ? 1 : -1); row >= 0 && row < m_model->rowCount();
             row += down ? 1 : -1) {
            const QList<DispatchAction> controls = controlsOf(row);
            if (controls.isEmpty())
                continue;
            // The same action is kept where the next card has it; from Ship to a Picking card it
            // becomes Process Picking.
            const DispatchAction kept = m_marks.focused.value_or(controls.last());
            focusSlot(Slot{row, controls.contains(kept) ? kept : controls.last()});
            break;
        }
        event->accept();
        return;
    }
    default:
        break;
    }
    QListView::keyPressEvent(event);
}

void DispatchListView::mouseMoveEvent(QMouseEvent* event) {
    const std::optional<Slot> slot = slotAt(event->position().toPoint());
    DispatchCardMarks marks = m_marks;
    if (slot) {
        // The marks have one row, so a hover on another card takes the ring away; off the
        // controls, the row and the focus stay.
        if (marks.row != slot->row)
            marks.focused.reset();
        marks.row = slot->row;
        marks.hovered = slot->action;
    } else {
        marks.hovered.reset();
    }
    // Pressed shows only while the pointer is on the control where the press began; dragging off
    // and back shows it again.
    marks.pressed =
        bool(m_pressed) && slot && m_pressed->row == slot->row && m_pressed->action == slot->action;
    setMarks(marks);
    viewport()->setCursor(slot ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QListView::mouseMoveEvent(event);
}

void DispatchListView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QListView::mousePressEvent(event);
        return;
    }
    m_pressed = slotAt(event->position().toPoint());
    if (m_pressed) {
        setFocus(Qt::MouseFocusReason);
        DispatchCardMarks marks;
        marks.row = m_pressed->row;
        marks.focused = m_pressed->action;
        marks.hovered = m_pressed->action;
        marks.pressed = true;
        setMarks(marks);
    }
    event->accept();
}

void DispatchListView::mouseReleaseEvent(QMouseEvent* event) {
    // Taken out before trigger, so one press acts at most once and a receiver that changes the
    // rows finds none pending. The release of another button ends the press as well.
    const std::optional<Slot> pressed = std::exchange(m_pressed, std::nullopt);
    DispatchCardMarks marks = m_marks;
    marks.pressed = false;
    setMarks(marks);
    if (event->button() != Qt::LeftButton || !pressed)
        return;
    const std::optional<Slot> released = slotAt(event->position().toPoint());
    if (released && released->row == pressed->row && released->action == pressed->action)
        trigger(*released);
    event->accept();
}

void DispatchListView::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt sends the second of two quick presses as a double click; without this its release would
    // not act.
    mousePressEvent(event);
}

void DispatchListView::leaveEvent(QEvent* event) {
    DispatchCardMarks marks = m_marks;
    marks.hovered.reset();
    marks.pressed = false;
    setMarks(marks);
    QListView::leaveEvent(event);
}

bool DispatchListView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip && m_model) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        if (index.isValid()) {
            const DispatchCardGeometry g = geometryOf(index.row());
            QString tip;
            // Tested on the rectangle and not with controlAt, so a disabled or busy cancel button
            // still explains itself.
            if (g.cancel && g.cancel->contains(help->pos()))
                tip = DispatchCardDelegate::labelOf(DispatchAction::Cancel);
            else if (g.items.contains(help->pos()) || g.subtitle.contains(help->pos()))
                tip = index.data(Qt::ToolTipRole).toString();
            if (!tip.isEmpty()) {
                QToolTip::showText(help->globalPos(), tip, viewport());
                return true;
            }
        }
        QToolTip::hideText();
        event->ignore();
        // Handled even without a tip, so the base class cannot show the items line over other
        // parts of the card.
        return true;
    }
    return QListView::viewportEvent(event);
}

} // namespace kiv
