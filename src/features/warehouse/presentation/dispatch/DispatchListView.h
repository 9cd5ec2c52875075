#pragma once

#include "features/warehouse/presentation/dispatch/DispatchCardDelegate.h"

#include <QListView>

namespace kiv {

class DispatchListModel;

// The scrolling list of dispatch cards. Only the cards on screen are painted; their controls
// answer the mouse and the keyboard (Tab moves from control to control, Enter or Space
// presses the focused one) and report what was pressed.
class DispatchListView : public QListView {
    Q_OBJECT
public:
    explicit DispatchListView(QWidget* parent = nullptr);

    void setDispatchModel(DispatchListModel* model);
    // Paints a card of each status once off screen, so that the first list to arrive finds
    // its fonts, glyphs, emoji and icons made (the colour emoji font alone costs frames).
    void warmUp();
    DispatchListModel* dispatchModel() const { return m_model; }

    // Where a control of a row lies in viewport coordinates, for tests and tooltips.
    std::optional<QRect> controlRect(int row, DispatchAction action) const;
    std::optional<DispatchAction> focusedControl() const { return m_marks.focused; }
    int markedRow() const { return m_marks.row; }

Q_SIGNALS:
    void actionTriggered(const QString& dispatchId, DispatchAction action);

protected:
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    struct Slot {
        int row;
        DispatchAction action;
    };
    DispatchCardGeometry geometryOf(int row) const;
    QList<DispatchAction> controlsOf(int row) const;
    std::optional<Slot> slotAt(const QPoint& point) const;
    std::optional<Slot> neighbour(const Slot& from, bool next) const;
    void setMarks(const DispatchCardMarks& marks);
    void focusSlot(const std::optional<Slot>& slot);
    void trigger(const Slot& slot);
    void rowsChanged();

    DispatchListModel* m_model = nullptr;
    DispatchCardDelegate* m_delegate;
    DispatchCardMarks m_marks;
    std::optional<Slot> m_pressed;
};

} // namespace kiv
