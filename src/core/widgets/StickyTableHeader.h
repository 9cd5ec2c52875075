#pragma once

#include "core/widgets/StickyTableLayout.h"

#include <QHeaderView>

namespace kiv {

// The table's header row: one label per column and, over each column's right edge, a handle
// that resizes the column by dragging. It reports drags; the table decides the widths.
class StickyTableHeader : public QHeaderView {
    Q_OBJECT
public:
    static constexpr int handleWidth = 10;
    static constexpr int cellPadding = 10;
    static constexpr int handleLineHeight = 18;

    explicit StickyTableHeader(QWidget* parent = nullptr);

    int headerHeight() const { return m_height; }
    void setHeaderHeight(int height);

    // The column whose resize handle lies under pos (viewport coordinates), or -1.
    int handleAt(const QPoint& pos) const;
    // Tables whose columns keep their widths show no handles (on by default).
    void setResizeHandlesShown(bool shown);
    bool isDragging() const { return m_dragSection >= 0; }

    // Columns drawn at the viewport's edges whatever the sideways scroll; the table sets them
    // at every layout.
    void setPinning(const StickyTablePinning& pinning);
    const StickyTablePinning& pinning() const { return m_pinning; }
    // Where a column is drawn, in viewport coordinates: at its edge when pinned, else where
    // the scroll puts it.
    int sectionX(int logicalIndex) const;
    // The column drawn at x (viewport coordinates), pinned ones over the others; -1 for none.
    int sectionAtX(int x) const;
    // The label's whole text when its cell cuts it; empty when all of it shows.
    QString cutLabel(int logicalIndex) const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void resizeDragged(int section, qreal delta);

protected:
    void paintEvent(QPaintEvent* event) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void updateCursor(const QPoint& pos);
    QRect labelRect(int logicalIndex) const;

    int m_height = 56;
    int m_dragSection = -1;
    bool m_handlesShown = true;
    qreal m_lastX = 0;
    StickyTablePinning m_pinning;
};

} // namespace kiv
