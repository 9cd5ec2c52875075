#include "core/widgets/StickyTableView.h"

#include "core/widgets/FocusRing.h"
#include "core/widgets/StickySelectionColumn.h"
#include "core/widgets/StickyTableColors.h"
#include "core/widgets/StickyTableDelegate.h"
#include "core/widgets/StickyTableHeader.h"
#include "core/widgets/StickyTableModel.h"
#include "core/widgets/WidgetCallback.h"
#include "core/widgets/WidgetTheme.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyle>

namespace kiv {

namespace {

// Rows beyond the visible ones whose widget cells are kept ready for scrolling.
constexpr int widgetRowMargin = 2;

// The cell over the checkbox column's top: header background and the select-all box, with a
// focus ring around the box while it has the keyboard focus.
class SelectAllCell : public QWidget {
public:
    explicit SelectAllCell(QWidget* parent)
        : QWidget(parent) {}

    void setBox(QCheckBox* box) {
        m_box = box;
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_box &&
            (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
            update();
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), StickyTableColors::of(this).header);
        if (m_box && m_box->hasFocus()) {
            QRectF ring(0, 0, StickySelectionColumn::focusRingSize,
                        StickySelectionColumn::focusRingSize);
            // Centred on the box, which sits in the first selectionColumnWidth pixels.
            ring.moveCenter(QRectF(m_box->geometry()).center());
            FocusRing::paint(p, ring, 6, WidgetTheme::of(this).primary);
        }
    }

private:
    QCheckBox* m_box = nullptr;
};

} // namespace

StickyTableView::StickyTableView(QWidget* parent)
    : QTableView(parent) {
    setObjectName(QStringLiteral("stickyResizableTable"));
    m_header = new StickyTableHeader(this);
    setHorizontalHeader(m_header);
    m_selectionColumn = new StickySelectionColumn(this);
    setVerticalHeader(m_selectionColumn);
    m_selectionColumn->setDefaultSectionSize(m_rowHeight);
    setItemDelegate(new StickyTableDelegate(this));

    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setTabKeyNavigation(false);
    setAutoScroll(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The vertical bar lies over the rows instead of taking their width: the columns share
    // the whole width the parent offers, and no needless sideways scrolling appears.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    // The table draws its own rows and frame; the surrounding card gives the border (the
    // application's sheet drops the border of list views for this class). A sheet of the
    // table's own would restyle it and all its rows' widgets at every move and polish.
    // paintEvent covers every pixel of the body, so nothing is filled twice.
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);

    m_selectAllCell = new SelectAllCell(this);
    m_selectAllCell->setObjectName(QStringLiteral("selectAllCell"));
    auto* cellLayout = new QHBoxLayout(m_selectAllCell);
    cellLayout->setContentsMargins(0, 0, 0, 0);
    m_selectAllBox = new QCheckBox(m_selectAllCell);
    m_selectAllBox->setObjectName(QStringLiteral("selectAllCheckBox"));
    m_selectAllBox->setAccessibleName(QStringLiteral("Select all rows on this page"));
    // Centred over the rows' checkboxes, which lie in the first selectionColumnWidth pixels.
    cellLayout->setContentsMargins(0, 0, overlapWidth, 0);
    cellLayout->addWidget(m_selectAllBox, 0, Qt::AlignCenter);
    static_cast<SelectAllCell*>(m_selectAllCell)->setBox(m_selectAllBox);
    // The header's box comes before the rows when tabbing.
    setTabOrder(m_selectAllBox, this);

    m_verticalBar = new QScrollBar(Qt::Vertical, this);
    m_verticalBar->setObjectName(QStringLiteral("tableVerticalScrollBar"));
    m_verticalBar->setFocusPolicy(Qt::NoFocus);
    m_verticalBar->hide();
    QScrollBar* rows = verticalScrollBar();
    connect(rows, &QScrollBar::rangeChanged, this, [this](int minimum, int maximum) {
        m_verticalBar->setRange(minimum, maximum);
        m_verticalBar->setPageStep(verticalScrollBar()->pageStep());
        m_verticalBar->setSingleStep(verticalScrollBar()->singleStep());
        m_verticalBar->setVisible(maximum > minimum);
        placeVerticalBar();
    });
    connect(rows, &QScrollBar::valueChanged, m_verticalBar, &QScrollBar::setValue);
    connect(m_verticalBar, &QScrollBar::valueChanged, rows, &QScrollBar::setValue);
    connect(m_selectAllBox, &QCheckBox::clicked, this, [this](bool checked) {
        invokeWidgetCallback(m_onSelectAll, checked);
        // The box shows the caller's answer, not its own toggle.
        const QSignalBlocker blocker(m_selectAllBox);
        m_selectAllBox->setChecked(m_allSelected);
    });

    // Qt moves the focus on as by Tab when the focused widget is hidden or disabled (a row
    // button spent by its action): that focus came from the code, not from the user.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (now == this && m_userFocus && old && (!old->isVisible() || !old->isEnabled())) {
            m_userFocus = false;
            showFocusedRow();
        }
    });
    connect(m_header, &StickyTableHeader::resizeDragged, this, &StickyTableView::resizeColumnBy);
    connect(m_header, &QHeaderView::sectionResized, this, [this] {
        if (!m_inLayout)
            repositionCellWidgets();
    });
}

StickyTableView::~StickyTableView() = default;

void StickyTableView::setTableModel(StickyTableModel* model) {
    m_model = model;
    setModel(model);
    model->setSelectable(m_selectable);
    const auto rebuild = [this] {
        syncWidths();
        relayout();
        updateSelectAll();
        clearCellWidgets();
        syncCellWidgets();
    };
    connect(model, &QAbstractItemModel::modelReset, this, rebuild);
    connect(model, &QAbstractItemModel::headerDataChanged, this,
            [this](Qt::Orientation orientation) {
                if (orientation == Qt::Horizontal)
                    m_header->viewport()->update();
            });
    rebuild();
}

void StickyTableView::setSelectable(bool selectable) {
    if (m_selectable == selectable)
        return;
    m_selectable = selectable;
    if (m_model)
        m_model->setSelectable(selectable);
    m_selectionColumn->setVisible(selectable);
    updateSelectAll();
    updateGeometries();
    relayout();
    viewport()->update();
}

void StickyTableView::setSelectionColumnWidth(int width) {
    m_selectionColumnWidth = qMax(0, width);
    m_selectionColumn->setColumnWidth(m_selectionColumnWidth);
    updateGeometries();
    relayout();
}

int StickyTableView::headerHeight() const {
    return m_header->headerHeight();
}

void StickyTableView::setHeaderHeight(int height) {
    m_header->setHeaderHeight(qMax(0, height));
    updateGeometries();
}

void StickyTableView::setRowHeight(int height) {
    m_rowHeight = qMax(1, height);
    m_selectionColumn->setDefaultSectionSize(m_rowHeight);
    m_selectionColumn->resizeSections(QHeaderView::Fixed);
    repositionCellWidgets();
    syncCellWidgets();
    viewport()->update();
}

void StickyTableView::setAllSelected(bool allSelected) {
    m_allSelected = allSelected;
    updateSelectAll();
    refreshSelection();
}

void StickyTableView::refreshSelection() {
    if (m_model)
        m_model->refreshSelection();
}

void StickyTableView::setOnSelectAll(std::function<void(bool)> onSelectAll) {
    m_onSelectAll = std::move(onSelectAll);
}

void StickyTableView::updateSelectAll() {
    const QSignalBlocker blocker(m_selectAllBox);
    m_selectAllBox->setChecked(m_allSelected);
    m_selectAllBox->setEnabled(m_model && m_model->rowCount() > 0);
    m_selectAllCell->setVisible(m_selectable);
}

void StickyTableView::syncWidths() {
    if (!m_model)
        return;
    const auto& specs = m_model->columnSpecs();
    // Another number of columns starts over from their own widths; the same number keeps
    // the user's widths.
    if (m_widths.size() == specs.size())
        return;
    QList<ColumnSizing> sizings;
    for (const auto& spec : specs)
        sizings.append(spec.sizing);
    m_widths = StickyTableLayout::initialWidths(sizings);
}

void StickyTableView::relayout() {
    if (!m_model || m_inLayout)
        return;
    syncWidths();
    const QScopedValueRollback guard(m_inLayout, true);
    QList<ColumnSizing> sizings;
    for (const auto& spec : m_model->columnSpecs())
        sizings.append(spec.sizing);
    const qreal offset = m_selectable ? m_selectionColumnWidth : 0;
    m_geometry =
        StickyTableLayout::compute(sizings, m_widths, viewport()->width() + offset, offset);
    const QList<int> pixels = StickyTableLayout::pixelWidths(m_geometry.effectiveWidths);
    for (int i = 0; i < pixels.size() && i < m_header->count(); ++i) {
        if (m_header->sectionSize(i) != pixels[i])
            m_header->resizeSection(i, pixels[i]);
    }
    QList<int> shown;
    QList<bool> atEnd;
    for (int i = 0; i < m_header->count(); ++i) {
        shown.append(m_header->sectionSize(i));
        atEnd.append(i < m_model->columnSpecs().size() && m_model->columnSpecs()[i].pinnedAtEnd);
    }
    const StickyTablePinning before = m_header->pinning();
    m_header->setPinning(StickyTableLayout::pinning(shown, atEnd, viewport()->width()));
    if (!(m_header->pinning() == before))
        viewport()->update();
    repositionCellWidgets();
}

const StickyTablePinning& StickyTableView::pinning() const {
    return m_header->pinning();
}

QRect StickyTableView::scrollingArea() const {
    const StickyTablePinning& pinned = pinning();
    const int width = pinned.startCount > 0 ? pinned.viewWidth : viewport()->width();
    return QRect(pinned.startWidth, 0, qMax(0, width - pinned.startWidth - pinned.endWidth),
                 viewport()->height());
}

QRect StickyTableView::visualRect(const QModelIndex& index) const {
    QRect rect = QTableView::visualRect(index);
    if (index.isValid() && pinning().isPinned(index.column()))
        rect.moveLeft(m_header->sectionX(index.column()));
    return rect;
}

QModelIndex StickyTableView::indexAt(const QPoint& pos) const {
    const StickyTablePinning& pinned = pinning();
    if ((pinned.startCount == 0 && pinned.endWidth == 0) || !model())
        return QTableView::indexAt(pos);
    const int row = rowAt(pos.y());
    const int column = m_header->sectionAtX(pos.x());
    return row >= 0 && column >= 0 ? model()->index(row, column) : QModelIndex();
}

void StickyTableView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    QScrollBar* bar = horizontalScrollBar();
    const int before = bar->value();
    QTableView::scrollTo(index, hint);
    const StickyTablePinning& pinned = pinning();
    if (!index.isValid() || (pinned.startCount == 0 && pinned.endWidth == 0))
        return;
    const int column = index.column();
    if (pinned.isPinned(column)) {
        // Always in view: only the rows move.
        bar->setValue(before);
        return;
    }
    // The column shows whole between the pinned ones, not beneath them.
    const QRect middle = scrollingArea();
    const int left = m_header->sectionPosition(column);
    const int right = left + m_header->sectionSize(column);
    int value = before;
    if (left - value < middle.left())
        value = left - middle.left();
    else if (right - value > middle.left() + middle.width())
        value = right - middle.left() - middle.width();
    bar->setValue(value);
}

void StickyTableView::resizeColumnBy(int column, qreal delta) {
    if (!m_model || column < 0 || column >= m_widths.size())
        return;
    m_widths[column] =
        StickyTableLayout::resized(m_model->columnSpecs()[column].sizing, m_widths[column], delta);
    relayout();
}

void StickyTableView::updateGeometries() {
    QTableView::updateGeometries();
    if (!m_selectAllCell)
        return;
    const QRect body = viewport()->geometry();
    const int width = m_selectionColumn->isVisible() ? m_selectionColumn->width() : 0;
    // The header cell is wider than the rows' checkbox column and overlaps the first header
    // cell a little.
    m_selectAllCell->setGeometry(body.left() - width, m_header->geometry().top(),
                                 width > 0 ? width + overlapWidth : 0, m_header->height());
    m_selectAllCell->raise();
    placeVerticalBar();
}

void StickyTableView::placeVerticalBar() {
    if (!m_verticalBar)
        return;
    const QRect body = viewport()->geometry();
    const int width = m_verticalBar->sizeHint().width();
    m_verticalBar->setGeometry(body.right() + 1 - width, body.top(), width, body.height());
    m_verticalBar->setPageStep(verticalScrollBar()->pageStep());
    m_verticalBar->raise();
}

int StickyTableView::currentRow() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

void StickyTableView::keyPressEvent(QKeyEvent* event) {
    if (!m_userFocus) {
        m_userFocus = true;
        showFocusedRow();
    }
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier && m_selectable &&
        m_model) {
        const int row = currentRow();
        if (row >= 0) {
            const bool checked =
                m_model->headerData(row, Qt::Vertical, Qt::CheckStateRole).toInt() == Qt::Checked;
            m_model->setHeaderData(row, Qt::Vertical, checked ? Qt::Unchecked : Qt::Checked,
                                   Qt::CheckStateRole);
        }
        event->accept();
        return;
    }
    const QModelIndex before = currentIndex();
    QTableView::keyPressEvent(event);
    // The view scrolls only for the keyboard (not for drags): the cell moved to shows, beside
    // the pinned columns rather than beneath them.
    if (currentIndex() != before && currentIndex().isValid())
        scrollTo(currentIndex());
}

void StickyTableView::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    const Qt::FocusReason reason = event->reason();
    // A click gives the focus too (on a row, or on a scroll bar, which passes it on), but the
    // ring is for finding the place the keyboard acts on; the first key shows it.
    m_userFocus = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                  reason == Qt::ShortcutFocusReason;
    // A keyboard user always has a row to act on.
    if (!currentIndex().isValid() && m_model && m_model->rowCount() > 0 &&
        m_model->columnCount() > 0)
        setCurrentIndex(m_model->index(0, 0));
    showFocusedRow();
}

void StickyTableView::focusOutEvent(QFocusEvent* event) {
    QTableView::focusOutEvent(event);
    showFocusedRow();
}

void StickyTableView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    showFocusedRow();
}

void StickyTableView::showFocusedRow() {
    viewport()->update();
    m_selectionColumn->viewport()->update();
}

bool StickyTableView::viewportEvent(QEvent* event) {
    const bool handled = QTableView::viewportEvent(event);
    if (event->type() == QEvent::Resize) {
        relayout();
        syncCellWidgets();
    }
    return handled;
}

void StickyTableView::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    const StickyTablePinning& pinned = pinning();
    if (dx != 0 && (pinned.startCount > 0 || pinned.endWidth > 0)) {
        // The scroll moved the pinned cells' pixels and widgets along with the others.
        viewport()->update();
        m_header->viewport()->update();
        repositionCellWidgets();
    }
    if (dy != 0)
        syncCellWidgets();
}

void StickyTableView::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    // Moving the table to another window puts it first in its own part of the focus chain.
    if (event->type() == QEvent::ParentChange && m_selectAllBox)
        setTabOrder(m_selectAllBox, this);
    // Also sent while the constructor sets the style sheet, before the parts exist.
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) &&
        m_selectAllCell) {
        viewport()->update();
        m_header->viewport()->update();
        m_selectionColumn->viewport()->update();
        m_selectAllCell->update();
        // Widget cells are made again, so they take the new look from their factories.
        clearCellWidgets();
        syncCellWidgets();
    }
}

void StickyTableView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                  const QList<int>& roles) {
    QTableView::dataChanged(topLeft, bottomRight, roles);
    if (roles.size() == 1 && roles.first() == StickyTableModel::SelectionRole) {
        // A selection change repaints whole rows, including the space past the last column.
        viewport()->update();
        return;
    }
    rebindCellWidgets(topLeft.row(), bottomRight.row());
}

void StickyTableView::rebindCellWidgets(int firstRow, int lastRow) {
    bool retired = false;
    for (auto it = m_cellWidgets.begin(); it != m_cellWidgets.end();) {
        const int row = int(it.key() >> 20);
        const int column = int(it.key() & 0xFFFFF);
        QWidget* widget = it.value();
        if (row < firstRow || row > lastRow) {
            ++it;
            continue;
        }
        bool rebound = false;
        if (widget) {
            const TableCell cell = m_model->cell(row, column);
            if (cell.kind() == TableCell::Kind::Widget && cell.widgetRebinder()) {
                try {
                    rebound = cell.widgetRebinder()(widget);
                } catch (...) {
                    qCritical("A table cell's widget could not take its new row");
                }
            }
        }
        if (rebound) {
            placeCellWidget(widget, row, column);
            ++it;
            continue;
        }
        if (widget) {
            widget->hide();
            // Later, because the widget may be the one whose handler brought us here.
            widget->deleteLater();
        }
        it = m_cellWidgets.erase(it);
        retired = true;
    }
    // The rows whose widgets went are made again below, beside the ones kept.
    if (retired) {
        m_widgetFirstRow = 0;
        m_widgetEndRow = 0;
    }
    syncCellWidgets();
}

std::pair<int, int> StickyTableView::rowsBetween(int top, int bottom) const {
    const int rows = m_model ? m_model->rowCount() : 0;
    const int first = rowAt(top);
    const int last = rowAt(bottom);
    // Past the last row: up to it.
    return {qMax(0, first), last < 0 ? rows - 1 : last};
}

int StickyTableView::fillRows(QPainter& p, const QRect& area, int left, int width) const {
    const StickyTableColors colors = StickyTableColors::of(this);
    int rowsEnd = 0;
    const int rows = m_model ? m_model->rowCount() : 0;
    if (rows > 0) {
        const auto [first, last] = rowsBetween(area.top(), area.bottom());
        for (int row = first; row <= last; ++row) {
            const int top = rowViewportPosition(row);
            const int height = QTableView::rowHeight(row);
            if (top > area.bottom())
                break;
            p.fillRect(QRect(left, top, width, height - 1),
                       m_model->rowSelected(row) ? colors.selectedRow : colors.row);
            p.fillRect(QRect(left, top + height - 1, width, 1), colors.divider);
        }
        rowsEnd = rowViewportPosition(rows - 1) + QTableView::rowHeight(rows - 1);
    }
    // Below the last row the body shows the surface.
    if (rowsEnd <= area.bottom())
        p.fillRect(QRect(left, qMax(rowsEnd, area.top()), width, area.bottom() + 1 - rowsEnd),
                   colors.row);
    return rowsEnd;
}

void StickyTableView::paintPinnedCells(QPainter& p, const QRect& area) {
    const StickyTablePinning& pinned = pinning();
    const int width = pinned.viewWidth;
    const QScrollBar* bar = horizontalScrollBar();
    const StickyTableColors colors = StickyTableColors::of(this);
    // Drawn over whatever scrolled beneath, with a line where it passes under.
    int rowsEnd = 0;
    if (pinned.startWidth > 0) {
        rowsEnd = fillRows(p, area, 0, pinned.startWidth);
        if (bar->value() > bar->minimum())
            p.fillRect(QRect(pinned.startWidth - 1, 0, 1, rowsEnd), colors.divider);
    }
    if (pinned.endWidth > 0) {
        const int left = width - pinned.endWidth;
        rowsEnd = fillRows(p, area, left, pinned.endWidth);
        if (bar->value() < bar->maximum())
            p.fillRect(QRect(left, 0, 1, rowsEnd), colors.divider);
    }
    if (!m_model || m_model->rowCount() == 0)
        return;
    const auto [first, last] = rowsBetween(area.top(), area.bottom());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    for (int column = 0; column < m_model->columnCount(); ++column) {
        if (!pinned.isPinned(column))
            continue;
        for (int row = first; row <= last; ++row) {
            const QModelIndex index = m_model->index(row, column);
            option.rect = visualRect(index);
            if (option.rect.intersects(area))
                itemDelegate()->paint(&p, option, index);
        }
    }
}

void StickyTableView::paintEvent(QPaintEvent* event) {
    {
        QPainter p(viewport());
        fillRows(p, event->rect(), 0, viewport()->width());
    }
    QTableView::paintEvent(event);
    const StickyTablePinning& pinned = pinning();
    if (pinned.startCount > 0 || pinned.endWidth > 0) {
        QPainter p(viewport());
        paintPinnedCells(p, event->rect());
    }
    const int focused = currentRow();
    if (!m_selectable && showsFocusRing() && focused >= 0) {
        // Without checkboxes the focused row itself carries the ring.
        QPainter p(viewport());
        const QRect row(0, rowViewportPosition(focused), viewport()->width(),
                        QTableView::rowHeight(focused));
        FocusRing::paint(p, QRectF(row).adjusted(2, 2, -2, -3), 6, WidgetTheme::of(this).primary);
    }
}

QWidget* StickyTableView::cellWidget(int row, int column) const {
    return m_cellWidgets.value(cellKey(row, column)).data();
}

void StickyTableView::clearCellWidgets() {
    for (const auto& widget : std::as_const(m_cellWidgets)) {
        if (widget) {
            widget->hide();
            // Later, because the widget may be the one whose handler brought us here.
            widget->deleteLater();
        }
    }
    m_cellWidgets.clear();
    m_widgetFirstRow = 0;
    m_widgetEndRow = 0;
}

void StickyTableView::syncCellWidgets() {
    if (!m_model)
        return;
    const int rows = m_model->rowCount();
    const int columns = m_model->columnCount();
    int begin = 0;
    int end = 0;
    if (rows > 0 && columns > 0 && viewport()->height() > 0) {
        const auto [first, last] = rowsBetween(0, viewport()->height() - 1);
        begin = qMax(0, first - widgetRowMargin);
        end = qMin(rows, last + 1 + widgetRowMargin);
    }
    for (auto it = m_cellWidgets.begin(); it != m_cellWidgets.end();) {
        const int row = int(it.key() >> 20);
        if (row < begin || row >= end || !it.value()) {
            if (it.value()) {
                it.value()->hide();
                it.value()->deleteLater();
            }
            it = m_cellWidgets.erase(it);
        } else {
            ++it;
        }
    }
    for (int row = begin; row < end; ++row) {
        if (row >= m_widgetFirstRow && row < m_widgetEndRow)
            continue;
        for (int column = 0; column < columns; ++column) {
            if (m_cellWidgets.contains(cellKey(row, column)))
                continue;
            const TableCell cell = m_model->cell(row, column);
            if (cell.kind() != TableCell::Kind::Widget)
                continue;
            QWidget* widget = nullptr;
            try {
                widget = cell.widgetFactory()(viewport());
            } catch (const std::exception& error) {
                qCritical("A table cell's widget could not be made: %s", error.what());
            } catch (...) {
                qCritical("A table cell's widget could not be made");
            }
            if (!widget)
                continue;
            widget->setParent(viewport());
            m_cellWidgets.insert(cellKey(row, column), widget);
            placeCellWidget(widget, row, column);
        }
    }
    m_widgetFirstRow = begin;
    m_widgetEndRow = end;
}

void StickyTableView::placeCellWidget(QWidget* widget, int row, int column) const {
    const QRect cellRect = visualRect(m_model->index(row, column));
    const QRect content = StickyTableDelegate::contentRect(cellRect);
    QSize size = widget->sizeHint();
    if (!size.isValid())
        size = content.size();
    if (widget->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag)
        size.setWidth(content.width());
    size = size.boundedTo(content.size()).expandedTo(widget->minimumSize());
    const Qt::Alignment alignment = m_model->columnSpecs()[column].cellAlignment;
    const QRect placed = QStyle::alignedRect(layoutDirection(), alignment, size, content);
    widget->setGeometry(placed);
    // A scrolling widget passing beneath a pinned column shows only beside it.
    const QRect shown = pinning().isPinned(column) ? placed : placed & scrollingArea();
    if (shown == placed)
        widget->clearMask();
    else if (!shown.isEmpty())
        widget->setMask(QRegion(shown.translated(-placed.topLeft())));
    widget->setVisible(!shown.isEmpty());
}

void StickyTableView::repositionCellWidgets() {
    for (auto it = m_cellWidgets.cbegin(); it != m_cellWidgets.cend(); ++it) {
        if (it.value())
            placeCellWidget(it.value(), int(it.key() >> 20), int(it.key() & 0xFFFFF));
    }
}

} // namespace kiv
