#include "core/widgets/StickyTableHeader.h"

#include "core/widgets/StickyTableColors.h"
#include "core/widgets/TextRunCache.h"
#include "core/widgets/WidgetTheme.h"

#include <QMouseEvent>
#include <QPainter>

namespace kiv {

StickyTableHeader::StickyTableHeader(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent) {
    setObjectName(QStringLiteral("stickyTableHeader"));
    setSectionsClickable(false);
    setSectionsMovable(false);
    setHighlightSections(false);
    setMinimumSectionSize(0);
    setSectionResizeMode(QHeaderView::Fixed);
    setStretchLastSection(false);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
}

void StickyTableHeader::setHeaderHeight(int height) {
    if (m_height == height)
        return;
    m_height = height;
    updateGeometry();
}

QSize StickyTableHeader::sizeHint() const {
    // Fixed sizes: asking the style about each label would only cost time.
    return {length(), m_height};
}

void StickyTableHeader::setResizeHandlesShown(bool shown) {
    if (m_handlesShown == shown)
        return;
    m_handlesShown = shown;
    viewport()->update();
}

int StickyTableHeader::handleAt(const QPoint& pos) const {
    if (!m_handlesShown || pos.y() < 0 || pos.y() >= height())
        return -1;
    const int section = logicalIndexAt(pos.x());
    if (section < 0)
        return -1;
    const int right = sectionViewportPosition(section) + sectionSize(section);
    return pos.x() >= right - handleWidth ? section : -1;
}

void StickyTableHeader::paintEvent(QPaintEvent* event) {
    {
        // The header background runs the whole width, past the last column too.
        QPainter p(viewport());
        p.fillRect(event->rect(), StickyTableColors::of(this).header);
    }
    QHeaderView::paintEvent(event);
}

void StickyTableHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (!rect.isValid() || !model())
        return;
    const StickyTableColors colors = StickyTableColors::of(this);
    painter->save();
    const QString label = model()->headerData(logicalIndex, orientation()).toString();
    const auto alignment = Qt::Alignment(
        model()->headerData(logicalIndex, orientation(), Qt::TextAlignmentRole).toInt());
    static const QFont font = WidgetTheme::font(TextRole::BodyMedium, 600);
    const QRect textRect = rect.adjusted(cellPadding, 0, -cellPadding, 0);
    // Laid out once per label and width: the header repaints with every row change.
    sharedTextRuns().draw(*painter, label, font, colors.headerText, textRect,
                          (alignment & Qt::AlignVertical_Mask) ? alignment
                                                               : alignment | Qt::AlignTop);

    if (m_handlesShown) {
        const int lineX = rect.right() + 1 - handleWidth / 2;
        painter->fillRect(
            QRect(lineX, rect.center().y() - handleLineHeight / 2 + 1, 1, handleLineHeight),
            colors.resizeHandle);
    }
    painter->restore();
}

void StickyTableHeader::updateCursor(const QPoint& pos) {
    if (m_dragSection >= 0 || handleAt(pos) >= 0)
        viewport()->setCursor(Qt::SplitHCursor);
    else
        viewport()->unsetCursor();
}

void StickyTableHeader::mousePressEvent(QMouseEvent* event) {
    const int section =
        event->button() == Qt::LeftButton ? handleAt(event->position().toPoint()) : -1;
    if (section >= 0) {
        m_dragSection = section;
        m_lastX = event->position().x();
        event->accept();
    }
}

void StickyTableHeader::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragSection >= 0 && (event->buttons() & Qt::LeftButton)) {
        const qreal x = event->position().x();
        const qreal delta = x - m_lastX;
        m_lastX = x;
        if (delta != 0)
            Q_EMIT resizeDragged(m_dragSection, delta);
    }
    updateCursor(event->position().toPoint());
    event->accept();
}

void StickyTableHeader::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_dragSection = -1;
    updateCursor(event->position().toPoint());
    event->accept();
}

void StickyTableHeader::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
}

bool StickyTableHeader::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Leave && m_dragSection < 0)
        viewport()->unsetCursor();
    return QHeaderView::viewportEvent(event);
}

} // namespace kiv
