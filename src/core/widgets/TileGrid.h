#pragma once

#include <QList>
#include <QWidget>

namespace kiv {

// From minWidth logical pixels of width on, the grid has columns columns.
struct TileBreakpoint {
    int minWidth = 0;
    int columns = 1;
};

// Tiles of one height in rows, as many per row as the width the page gives the grid allows
// by the page's break points; a last row that is not full stays left-aligned.
class TileGrid : public QWidget {
    Q_OBJECT
public:
    // breakpoints in any order, e.g. {{0, 2}, {800, 4}}: two columns below 800, four from 800.
    explicit TileGrid(QList<TileBreakpoint> breakpoints, QWidget* parent = nullptr);

    // The columns of the widest break point that width reaches; 1 when it reaches none.
    static int columnsFor(int width, const QList<TileBreakpoint>& breakpoints);

    void addTile(QWidget* tile);
    QList<QWidget*> tiles() const { return m_tiles; }
    int columnCount() const { return columnsFor(width(), m_breakpoints); }

    void setSpacing(int spacing);
    // Every tile's height; 0 (the default) takes the tallest tile's size hint.
    void setTileHeight(int height);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int tileHeight() const;
    void placeTiles();

    QList<TileBreakpoint> m_breakpoints;
    QList<QWidget*> m_tiles;
    int m_spacing = 16;
    int m_tileHeight = 0;
};

} // namespace kiv
