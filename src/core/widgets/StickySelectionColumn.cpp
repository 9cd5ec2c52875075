/*
 * Draws a table's checkbox column as a vertical header and turns clicks into check-state changes.
 * The model holds the check state: painting reads it through headerData, and a completed click
 * writes the opposite through setHeaderData. The column itself remembers just the pressed row, the
 * hovered row and a small cache of checkbox pixmaps. The parent table view decides whether the
 * current row gets a focus ring.
 */
#include "core/widgets/StickySelectionColumn.h"

#include "core/widgets/FocusRing.h"
#include "core/widgets/StickyTableColors.h"
#include "core/widgets/StickyTableModel.h"
#include "core/widgets/StickyTableView.h"
#include "core/widgets/WidgetTheme.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionViewItem>

namespace kiv {

StickySelectionColumn::StickySelectionColumn(QWidget* parent)
    : QHeaderView(Qt::Vertical, parent) {
    setObjectName(QStringLiteral("selectionColumn"));
    setSectionsClickable(false);
    setSectionsMovable(false);
    setHighlightSections(false);
    // Without this, QHeaderView would hold rows to the style's own minimum height.
    setMinimumSectionSize(0);
    setSectionResizeMode(QHeaderView::Fixed);
    setMouseTracking(true);
    // Move events must arrive with no button held, or hovering would go unnoticed.
    viewport()->setMouseTracking(true);
}

void StickySelectionColumn::setColumnWidth(int width) {
    if (m_width == width)
        return;
    m_width = width;
    updateGeometry();
}

QSize StickySelectionColumn::sizeHint() const {
    // Fixed sizes: asking the style about each row's contents would only cost time.
    return {m_width, length()};
}

QRect StickySelectionColumn::checkBoxRect(int row) const {
    if (row < 0 || row >= count())
        return {};
    const int top = sectionViewportPosition(row);
    const QRect cell(0, top, viewport()->width(), sectionSize(row));
    // Integer centring: a 48 px row at y 96 in a 52 px column has its centre at (25, 119), which
    // puts the box's corner at (17, 111).
    QRect box(0, 0, checkBoxSize, checkBoxSize);
    box.moveCenter(cell.center());
    return box;
}

void StickySelectionColumn::paintEvent(QPaintEvent* event) {
    {
        // Below the last row the column shows the body's surface.
        QPainter p(viewport());
        p.fillRect(event->rect(), StickyTableColors::of(this).row);
    }
    // The painter above has ended by now; the base class opens its own on the same viewport, and a
    // widget takes one at a time.
    QHeaderView::paintEvent(event);
}

void StickySelectionColumn::paintSection(QPainter* painter, const QRect& rect,
                                         int logicalIndex) const {
    if (!rect.isValid() || !model())
        return;
    const StickyTableColors colors = StickyTableColors::of(this);
    const bool checked =
        model()->headerData(logicalIndex, Qt::Vertical, Qt::CheckStateRole).toInt() == Qt::Checked;
    painter->save();
    painter->fillRect(rect, checked ? colors.selectedRow : colors.row);
    painter->fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), colors.divider);

    QRect box(0, 0, checkBoxSize, checkBoxSize);
    box.moveCenter(rect.center());
    painter->drawPixmap(box.topLeft(), checkBox(checked, logicalIndex == m_hoverRow));
    const auto* table = qobject_cast<const StickyTableView*>(parentWidget());
    if (table && table->showsFocusRing() && table->currentIndex().isValid() &&
        table->currentIndex().row() == logicalIndex) {
        QRectF ring(0, 0, focusRingSize, focusRingSize);
        // Centred on the box's exact middle, which leaves (28 - 18) / 2 = 5 px between box and
        // ring on each side.
        ring.moveCenter(QRectF(box).center());
        FocusRing::paint(*painter, ring, 6, WidgetTheme::of(this).primary);
    }
    painter->restore();
}

QPixmap StickySelectionColumn::checkBox(bool checked, bool hovered) const {
    const qreal ratio = devicePixelRatioF();
    // Pixmaps fit one screen scale only, so a new ratio drops all four. At 1.5 a box is 27 device
    // pixels wide.
    if (ratio != m_boxesRatio) {
        for (auto& row : m_boxes)
            for (auto& pixmap : row)
                pixmap = QPixmap();
        m_boxesRatio = ratio;
    }
    QPixmap& cached = m_boxes[checked][hovered];
    if (!cached.isNull())
        return cached;
    cached = QPixmap(QSize(checkBoxSize, checkBoxSize) * ratio);
    cached.setDevicePixelRatio(ratio);
    cached.fill(Qt::transparent);
    QPainter p(&cached);
    QStyleOptionViewItem option;
    option.initFrom(this);
    option.rect = QRect(0, 0, checkBoxSize, checkBoxSize);
    // initFrom sets this flag when the pointer is anywhere over the header; hover is meant for one
    // row, so it is cleared and set again from the argument.
    option.state &= ~QStyle::State_MouseOver;
    option.state |= checked ? QStyle::State_On : QStyle::State_Off;
    if (hovered)
        option.state |= QStyle::State_MouseOver;
    if (isEnabled())
        option.state |= QStyle::State_Enabled;
    style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &option, &p, this);
    return cached;
}

void StickySelectionColumn::changeEvent(QEvent* event) {
    QHeaderView::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange ||
        event->type() == QEvent::EnabledChange)
        m_boxesRatio = 0;
}

void StickySelectionColumn::setHoverRow(int row) {
    if (m_hoverRow == row)
        return;
    const int previous = m_hoverRow;
    m_hoverRow = row;
    // Only the old and new rows are repainted. The old one is checked against count() because rows
    // may have gone since it was hovered.
    if (previous >= 0 && previous < count())
        viewport()->update(0, sectionViewportPosition(previous), viewport()->width(),
                           sectionSize(previous));
    if (row >= 0 && row < count())
        viewport()->update(0, sectionViewportPosition(row), viewport()->width(), sectionSize(row));
}

void StickySelectionColumn::mousePressEvent(QMouseEvent* event) {
    // -1 stands for no row, so a press with another button or below the last row can't start a
    // toggle.
    m_pressedRow =
        event->button() == Qt::LeftButton ? logicalIndexAt(event->position().toPoint()) : -1;
    event->accept();
}

void StickySelectionColumn::mouseMoveEvent(QMouseEvent* event) {
    setHoverRow(logicalIndexAt(event->position().toPoint()));
    event->accept();
}

void StickySelectionColumn::mouseReleaseEvent(QMouseEvent* event) {
    const int row = logicalIndexAt(event->position().toPoint());
    const int pressed = m_pressedRow;
    // Cleared before the model is written to, so each press toggles at most once.
    m_pressedRow = -1;
    event->accept();
    // Press and release must hit the same row: pressing on row 3 and letting go on row 4 changes
    // nothing.
    if (event->button() != Qt::LeftButton || row < 0 || row != pressed || !model())
        return;
    const bool checked =
        model()->headerData(row, Qt::Vertical, Qt::CheckStateRole).toInt() == Qt::Checked;
    // This asks the model for the change; what gets painted is whatever the model reports
    // afterwards.
    model()->setHeaderData(row, Qt::Vertical, checked ? Qt::Unchecked : Qt::Checked,
                           Qt::CheckStateRole);
}

void StickySelectionColumn::mouseDoubleClickEvent(QMouseEvent* event) {
    // A quick second click toggles again rather than being lost.
    mousePressEvent(event);
}

bool StickySelectionColumn::viewportEvent(QEvent* event) {
    // No move event comes once the pointer has left, so the last row would stay highlighted.
    if (event->type() == QEvent::Leave)
        setHoverRow(-1);
    return QHeaderView::viewportEvent(event);
}

} // namespace kiv
