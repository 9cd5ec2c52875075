/*
 * Draws the header row, keeps pinned columns at the viewport's edges and turns drags on a column's
 * right edge into resizeDragged signals. It never changes a width itself; that is left to whoever
 * receives the signal. Hit testing, tool tips and the painting of pinned cells all go through
 * sectionX, so they agree on where a pinned column is. The result depends on the last value given
 * to setPinning, which has to be renewed whenever the column widths or the view's width change.
 */
#include "core/widgets/StickyTableHeader.h"

#include "core/widgets/StickyTableColors.h"
#include "core/widgets/TextRunCache.h"
#include "core/widgets/WidgetTheme.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace kiv {

namespace {

// One font for measuring and for drawing, so cutLabel judges a label by the width it is drawn at.
// It is built on first use.
const QFont& headerLabelFont() {
    static const QFont font = WidgetTheme::font(TextRole::BodyMedium, 600);
    return font;
}

} // namespace

StickyTableHeader::StickyTableHeader(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent) {
    setObjectName(QStringLiteral("stickyTableHeader"));
    setSectionsClickable(false);
    setSectionsMovable(false);
    setHighlightSections(false);
    setMinimumSectionSize(0);
    // Fixed turns off QHeaderView's own resizing by mouse, leaving the handles here as the only
    // way to drag a width.
    setSectionResizeMode(QHeaderView::Fixed);
    setStretchLastSection(false);
    // Move events must arrive with no button held, or the cursor could not change over a handle.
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

void StickyTableHeader::setPinning(const StickyTablePinning& pinning) {
    if (m_pinning == pinning)
        return;
    m_pinning = pinning;
    viewport()->update();
}

// Relies on endFirst being the column count when no column is pinned at the right.
int StickyTableHeader::sectionX(int logicalIndex) const {
    if (logicalIndex < m_pinning.startCount) {
        int x = 0;
        for (int i = 0; i < logicalIndex; ++i)
            x += sectionSize(i);
        return x;
    }
    if (logicalIndex >= m_pinning.endFirst && logicalIndex < count()) {
        // The end columns are laid out back from the view's right edge: with a view of 600, an end
        // width of 150 and a first end column of 100, the second starts at 550.
        int x = m_pinning.viewWidth - m_pinning.endWidth;
        for (int i = m_pinning.endFirst; i < logicalIndex; ++i)
            x += sectionSize(i);
        return x;
    }
    return sectionViewportPosition(logicalIndex);
}

int StickyTableHeader::sectionAtX(int x) const {
    if (x < m_pinning.startWidth) {
        for (int i = 0; i < m_pinning.startCount; ++i) {
            if (x < sectionX(i) + sectionSize(i))
                return i;
        }
    }
    const int endStart = m_pinning.viewWidth - m_pinning.endWidth;
    if (m_pinning.endWidth > 0 && x >= endStart) {
        for (int i = m_pinning.endFirst; i < count(); ++i) {
            if (x < sectionX(i) + sectionSize(i))
                return i;
        }
        // Stops here rather than falling through, which would find a scrolled column hidden
        // beneath the pinned ones.
        return -1;
    }
    return logicalIndexAt(x);
}

QRect StickyTableHeader::labelRect(int logicalIndex) const {
    return QRect(sectionX(logicalIndex), 0, sectionSize(logicalIndex), viewport()->height())
        .adjusted(cellPadding, 0, -cellPadding, 0);
}

QString StickyTableHeader::cutLabel(int logicalIndex) const {
    if (!model() || logicalIndex < 0 || logicalIndex >= count())
        return {};
    const QString label = model()->headerData(logicalIndex, orientation()).toString();
    if (label.isEmpty() ||
        sharedTextRuns().width(label, headerLabelFont()) <= labelRect(logicalIndex).width())
        return {};
    return label;
}

int StickyTableHeader::handleAt(const QPoint& pos) const {
    if (!m_handlesShown || pos.y() < 0 || pos.y() >= height())
        return -1;
    const int section = sectionAtX(pos.x());
    if (section < 0)
        return -1;
    // The handle is the column's last 10 pixels: 110 to 119 for a column of 120 drawn at 0.
    const int right = sectionX(section) + sectionSize(section);
    return pos.x() >= right - handleWidth ? section : -1;
}

void StickyTableHeader::paintEvent(QPaintEvent* event) {
    const QColor background = StickyTableColors::of(this).header;
    {
        // The header background runs the whole width, past the last column too.
        QPainter p(viewport());
        // The braces end this painter before the base class opens its own on the same viewport,
        // where only one may be active.
        p.fillRect(event->rect(), background);
    }
    // Draws the visible columns at their scrolled places through paintSection; pinned ones are
    // covered and drawn again below.
    QHeaderView::paintEvent(event);
    if (m_pinning.startCount == 0 && m_pinning.endWidth == 0)
        return;
    // The pinned cells are drawn over whatever scrolled beneath them.
    QPainter p(viewport());
    const int width = m_pinning.viewWidth;
    const int height = viewport()->height();
    if (m_pinning.startWidth > 0)
        p.fillRect(QRect(0, 0, m_pinning.startWidth, height), background);
    if (m_pinning.endWidth > 0)
        p.fillRect(QRect(width - m_pinning.endWidth, 0, m_pinning.endWidth, height), background);
    for (int i = 0; i < count(); ++i) {
        if (m_pinning.isPinned(i))
            paintSection(&p, QRect(sectionX(i), 0, sectionSize(i), height), i);
    }
    // A line where the scrolled columns pass beneath, as in the rows.
    const QColor line = StickyTableColors::of(this).divider;
    // Shown only while something is hidden on that side. For 900 pixels of columns in a view of
    // 600, the right line goes at offset 300, the end of the scroll.
    if (m_pinning.startWidth > 0 && offset() > 0)
        p.fillRect(QRect(m_pinning.startWidth - 1, 0, 1, height), line);
    if (m_pinning.endWidth > 0 && offset() < length() - width)
        p.fillRect(QRect(width - m_pinning.endWidth, 0, 1, height), line);
}

void StickyTableHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (!rect.isValid() || !model())
        return;
    const StickyTableColors colors = StickyTableColors::of(this);
    painter->save();
    const QString label = model()->headerData(logicalIndex, orientation()).toString();
    const auto alignment = Qt::Alignment(
        model()->headerData(logicalIndex, orientation(), Qt::TextAlignmentRole).toInt());
    const QRect textRect = rect.adjusted(cellPadding, 0, -cellPadding, 0);
    // Laid out once per label and width: the header repaints with every row change.
    sharedTextRuns().draw(*painter, label, headerLabelFont(), colors.headerText, textRect,
                          (alignment & Qt::AlignVertical_Mask) ? alignment
                                                               : alignment | Qt::AlignTop);

    if (m_handlesShown) {
        // Centres the line in the handle: for a column covering 0 to 119 it lands at 115.
        const int lineX = rect.right() + 1 - handleWidth / 2;
        painter->fillRect(
            QRect(lineX, rect.center().y() - handleLineHeight / 2 + 1, 1, handleLineHeight),
            colors.resizeHandle);
    }
    painter->restore();
}

void StickyTableHeader::updateCursor(const QPoint& pos) {
    // A drag keeps the split cursor even when the pointer runs ahead of the handle.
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
        // Each signal carries the movement since the last event, not since the press: positions
        // 100, 104 and 101 give 4 and then -3.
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
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int section = sectionAtX(help->pos().x());
        // A section of -1 comes back as empty text, so the code that shows the tip only sees a
        // real column.
        const QString whole = cutLabel(section);
        if (whole.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
            // Reported as handled, which keeps the base class from showing a tip of its own.
            return true;
        }
        QToolTip::showText(help->globalPos(), whole, viewport(),
                           QRect(sectionX(section), 0, sectionSize(section), height()));
        return true;
    }
    return QHeaderView::viewportEvent(event);
}

} // namespace kiv
