/*
 * Lays tiles out in equal cells, with the column count taken from the grid's width. A change to
 * the tiles, the spacing or the tile height places them again and calls updateGeometry(), so the
 * parent layout asks for the new height. heightForWidth() and placeTiles() both count columns
 * through columnsFor(), which keeps the height asked for in step with the rows placed.
 */
#include "core/widgets/TileGrid.h"

#include <algorithm>

namespace kiv {

TileGrid::TileGrid(QList<TileBreakpoint> breakpoints, QWidget* parent)
    : QWidget(parent)
    , m_breakpoints(std::move(breakpoints)) {
    setObjectName(QStringLiteral("tileGrid"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int TileGrid::columnsFor(int width, const QList<TileBreakpoint>& breakpoints) {
    int columns = 1;
    // Below 0, so a break point at 0 counts as reached. The widest one reached wins in any order:
    // 900 with {{800, 4}, {0, 2}} gives 4.
    int reached = -1;
    for (const TileBreakpoint& b : breakpoints) {
        if (width >= b.minWidth && b.minWidth > reached) {
            reached = b.minWidth;
            columns = b.columns;
        }
    }
    return std::max(columns, 1);
}

void TileGrid::addTile(QWidget* tile) {
    tile->setParent(this);
    m_tiles.append(tile);
    // setParent() hides the widget, so it has to be shown again.
    tile->show();
    placeTiles();
    updateGeometry();
}

void TileGrid::setSpacing(int spacing) {
    m_spacing = spacing;
    placeTiles();
    updateGeometry();
}

void TileGrid::setTileHeight(int height) {
    m_tileHeight = height;
    placeTiles();
    updateGeometry();
}

int TileGrid::tileHeight() const {
    if (m_tileHeight > 0)
        return m_tileHeight;
    int tallest = 0;
    for (const QWidget* tile : m_tiles)
        tallest = std::max(tallest, tile->sizeHint().height());
    return tallest;
}

int TileGrid::heightForWidth(int width) const {
    const qsizetype count = m_tiles.size();
    // Without this an empty grid would have 0 rows and a height of minus one spacing.
    if (count == 0)
        return 0;
    const int columns = columnsFor(width, m_breakpoints);
    // Rounded up: 5 tiles in 2 columns take 3 rows, so 3 tile heights and 2 gaps.
    const int rows = int((count + columns - 1) / columns);
    return rows * tileHeight() + (rows - 1) * m_spacing;
}

QSize TileGrid::sizeHint() const {
    int widest = 0;
    for (const QWidget* tile : m_tiles)
        widest = std::max(widest, tile->sizeHint().width());
    const int w = std::max(widest, 1);
    return {w, heightForWidth(w)};
}

QSize TileGrid::minimumSizeHint() const {
    int widest = 0;
    for (const QWidget* tile : m_tiles)
        widest = std::max(widest, tile->minimumSizeHint().width());
    return {widest, heightForWidth(widest)};
}

void TileGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeTiles();
    // A width across a break point changes the rows, so the layout must ask for the height again.
    if (heightForWidth(width()) != height())
        updateGeometry();
}

void TileGrid::placeTiles() {
    const qsizetype count = m_tiles.size();
    if (count == 0)
        return;
    const int columns = columnCount();
    const int h = tileHeight();
    // The gaps come off before the width is shared: 816 with 2 columns and a spacing of 16 gives
    // 400 each. A grid narrower than its gaps gets 0, not a negative width.
    const int w = std::max(0, (width() - (columns - 1) * m_spacing) / columns);
    for (qsizetype i = 0; i < count; ++i) {
        const int row = int(i / columns);
        const int column = int(i % columns);
        m_tiles[i]->setGeometry(column * (w + m_spacing), row * (h + m_spacing), w, h);
    }
}

} // namespace kiv
