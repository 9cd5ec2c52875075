/*
 * Imitates a table with a header band, divider lines and pulsing boxes. The constructor creates
 * the boxes, resizeEvent() places them without a layout, and paintEvent() draws the band and the
 * dividers behind them. Both handlers step through the rows with the same constants and must stay
 * in agreement.
 */
#include "core/shell/TableSkeleton.h"

#include "core/shell/SkeletonContainer.h"
#include "core/widgets/WidgetTheme.h"

#include <QPainter>

namespace kiv {

namespace {

constexpr int endSpace = 24;
constexpr int headerHeight = 56;
constexpr int rowHeight = 48;
constexpr int dividerHeight = 1;

// Lays boxes out from one end of the band to the other with equal space between them.
void spreadBetween(const QList<SkeletonContainer*>& boxes, const QList<int>& widths, int left,
                   int right, int centreY, int height) {
    int total = 0;
    for (int w : widths)
        total += w;
    // A band from 24 to 624 with widths 100, 200 and 100 has 200 left over, which gives gaps of
    // 100 and boxes at 24, 224 and 524. If the band is too narrow the gap is 0 and the boxes run
    // past its right end; a single box sits at the left.
    const qreal space =
        boxes.size() > 1 ? qMax(0.0, qreal(right - left - total) / (boxes.size() - 1)) : 0.0;
    // Kept unrounded, so rounding errors do not add up across the columns.
    qreal x = left;
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        boxes[i]->setGeometry(qRound(x), centreY - height / 2, widths[i], height);
        x += widths[i] + space;
    }
}

} // namespace

TableSkeleton::TableSkeleton(int rowCount, QList<int> columnWidths, QWidget* parent)
    : QWidget(parent)
    , m_rowCount(rowCount)
    , m_columnWidths(std::move(columnWidths)) {
    setObjectName(QStringLiteral("TableSkeleton"));
    for (int w : m_columnWidths)
        m_headerBoxes.append(new SkeletonContainer(w, 18, 4, this));
    for (int r = 0; r < m_rowCount; ++r) {
        QList<SkeletonContainer*> row;
        for (int w : m_columnWidths)
            row.append(new SkeletonContainer(qRound(w * 0.85), 14, 4, this));
        m_rows.append(row);
    }
}

void TableSkeleton::resizeEvent(QResizeEvent*) {
    const int left = endSpace;
    const int right = width() - endSpace;
    spreadBetween(m_headerBoxes, m_columnWidths, left, right, headerHeight / 2, 18);
    QList<int> cellWidths;
    for (int w : m_columnWidths)
        cellWidths.append(qRound(w * 0.85));
    // Rows start at 57, 106 and so on, just below the dividers painted at 56 and 105.
    int top = headerHeight + dividerHeight;
    for (const auto& row : m_rows) {
        spreadBetween(row, cellWidths, left, right, top + rowHeight / 2, 14);
        top += rowHeight + dividerHeight;
    }
}

void TableSkeleton::paintEvent(QPaintEvent*) {
    const WidgetTheme theme = WidgetTheme::of(this);
    QPainter p(this);
    p.fillRect(QRect(0, 0, width(), headerHeight),
               theme.dark ? QColor(255, 255, 255, 5) : QColor(0, 0, 0, 3));
    int y = headerHeight;
    // One divider above each row and none below the last.
    for (int r = 0; r <= m_rowCount - 1; ++r) {
        p.fillRect(QRect(0, y, width(), dividerHeight), theme.divider);
        y += dividerHeight + rowHeight;
    }
}

} // namespace kiv
