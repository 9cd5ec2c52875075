#pragma once

#include "core/widgets/StickyTableLayout.h"
#include "core/widgets/TextRunCache.h"

#include <QHash>
#include <QPointer>
#include <QTableView>

#include <functional>
#include <utility>

class QCheckBox;
class QPainter;
class QScrollBar;

namespace kiv {

class StickySelectionColumn;
class StickyTableHeader;
class StickyTableModel;

// The row-type-independent part of StickyResizableTable: a header row that stays on top, a
// body that scrolls both ways, columns sized by their widths and flex shares and resized by
// dragging header edges, and an optional checkbox column fixed at the left edge.
class StickyTableView : public QTableView {
    Q_OBJECT
public:
    static constexpr int defaultSelectionColumnWidth = 52;
    // How much wider than the rows' checkbox column its header cell is.
    static constexpr int overlapWidth = 2;

    explicit StickyTableView(QWidget* parent = nullptr);
    ~StickyTableView() override;

    StickyTableModel* tableModel() const { return m_model; }

    bool isSelectable() const { return m_selectable; }
    // The focused row's ring shows only for a focus the user gave the table from the keyboard
    // (Tab, a shortcut, a key in it), not for one a click (on a row or a scroll bar) or the
    // code gave it, nor for the one it got because a pressed row button went away.
    bool showsFocusRing() const { return hasFocus() && m_userFocus; }
    void setSelectable(bool selectable);
    int selectionColumnWidth() const { return m_selectionColumnWidth; }
    void setSelectionColumnWidth(int width);
    int headerHeight() const;
    void setHeaderHeight(int height);
    int rowHeight() const { return m_rowHeight; }
    using QTableView::rowHeight;
    void setRowHeight(int height);

    // The header checkbox. Call it after every change of the selection: it also redraws the
    // rows' checkboxes and tints.
    bool allSelected() const { return m_allSelected; }
    void setAllSelected(bool allSelected);
    void refreshSelection();
    void setOnSelectAll(std::function<void(bool)> onSelectAll);

    // The widths the user has given the columns (before flex shares).
    const QList<qreal>& columnWidths() const { return m_widths; }
    // Where the columns went at the last layout.
    const StickyTableGeometry& tableGeometry() const { return m_geometry; }
    // A resize drag on column's header edge.
    void resizeColumnBy(int column, qreal delta);
    // The columns kept in view while the middle ones scroll sideways (see
    // StickyTableLayout::pinning); none while nothing scrolls.
    const StickyTablePinning& pinning() const;

    // Pinned columns are drawn, hit and scrolled to at the viewport's edges.
    QRect visualRect(const QModelIndex& index) const override;
    QModelIndex indexAt(const QPoint& pos) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

    StickyTableHeader* header() const { return m_header; }
    StickySelectionColumn* selectionColumn() const { return m_selectionColumn; }
    // The vertical scroll bar on show, which lies over the rows' right edge.
    QScrollBar* rowsScrollBar() const { return m_verticalBar; }
    // The row the keyboard acts on (Space toggles its checkbox); -1 when none.
    int currentRow() const;
    QCheckBox* selectAllCheckBox() const { return m_selectAllBox; }
    // The widget a widget cell currently has, if its row is in view.
    QWidget* cellWidget(int row, int column) const;
    // The laid-out cell texts, shared by every table and card of the process: a page opened
    // again, or another table showing the same names and numbers, finds them laid out.
    TextRunCache& textRuns() const { return sharedTextRuns(); }

protected:
    void setTableModel(StickyTableModel* model);

    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void updateGeometries() override;
    void changeEvent(QEvent* event) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;

private:
    void relayout();
    void placeVerticalBar();
    // The first and last rows that lie between the viewport's top and bottom; last < first
    // when there are none.
    std::pair<int, int> rowsBetween(int top, int bottom) const;
    // Row backgrounds and dividers across [left, left + width) inside area; gives where the
    // rows end.
    int fillRows(QPainter& painter, const QRect& area, int left, int width) const;
    void paintPinnedCells(QPainter& painter, const QRect& area);
    // The part of the viewport between the pinned columns, where the others show.
    QRect scrollingArea() const;
    void showFocusedRow();
    void syncWidths();
    void updateSelectAll();
    void clearCellWidgets();
    void syncCellWidgets();
    // New rows in [firstRow, lastRow]: the widgets shown there take their new rows where their
    // cells can rebind them; the others are made again.
    void rebindCellWidgets(int firstRow, int lastRow);
    void placeCellWidget(QWidget* widget, int row, int column) const;
    void repositionCellWidgets();
    static qint64 cellKey(int row, int column) { return (qint64(row) << 20) | column; }

    StickyTableModel* m_model = nullptr;
    StickyTableHeader* m_header = nullptr;
    StickySelectionColumn* m_selectionColumn = nullptr;
    QWidget* m_selectAllCell = nullptr;
    QCheckBox* m_selectAllBox = nullptr;
    QScrollBar* m_verticalBar = nullptr;

    bool m_selectable = true;
    bool m_userFocus = false;
    int m_selectionColumnWidth = defaultSelectionColumnWidth;
    int m_rowHeight = 48;
    bool m_allSelected = false;
    std::function<void(bool)> m_onSelectAll;

    QList<qreal> m_widths;
    StickyTableGeometry m_geometry;
    bool m_inLayout = false;

    // Widgets of widget cells, only for the rows in view.
    QHash<qint64, QPointer<QWidget>> m_cellWidgets;
    int m_widgetFirstRow = 0;
    int m_widgetEndRow = 0;
};

} // namespace kiv
