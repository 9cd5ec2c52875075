#pragma once

#include <QHeaderView>
#include <QPixmap>

namespace kiv {

// The checkbox column at the table's left edge. It is the table's vertical header, so it
// stays put while the rows scroll sideways and follows them up and down.
class StickySelectionColumn : public QHeaderView {
    Q_OBJECT
public:
    static constexpr int checkBoxSize = 18;
    // The keyboard-focus ring around the focused row's checkbox.
    static constexpr int focusRingSize = 28;

    explicit StickySelectionColumn(QWidget* parent = nullptr);

    int columnWidth() const { return m_width; }
    void setColumnWidth(int width);

    // Where row's checkbox is drawn, in viewport coordinates (empty when out of view).
    QRect checkBoxRect(int row) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

    void changeEvent(QEvent* event) override;

private:
    void setHoverRow(int row);
    // The checkbox in one state, drawn by the style once and then reused for every row.
    QPixmap checkBox(bool checked, bool hovered) const;

    int m_width = 52;
    int m_pressedRow = -1;
    int m_hoverRow = -1;
    mutable QPixmap m_boxes[2][2];
    mutable qreal m_boxesRatio = 0;
};

} // namespace kiv
