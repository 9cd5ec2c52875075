#pragma once

#include "core/widgets/TextRunCache.h"
#include "features/warehouse/presentation/layout/BinTileItem.h"

#include <QGraphicsView>
#include <QList>
#include <QPointF>
#include <QPointer>

#include <functional>

namespace kiv::layoutmap {

// The zoomable, pannable floor: the background grid, the area captions and one tile per bin,
// kept and changed in place. Outside edit mode a drag pans and the wheel zooms; in edit mode a
// drag moves the tile under it, kept inside the canvas, and the view stays still.
class LayoutMapView : public QGraphicsView {
    Q_OBJECT
public:
    explicit LayoutMapView(QWidget* parent = nullptr);

    // Where a tile's look comes from, given its slot.
    void setLookSource(std::function<TileLook(int slot)> lookOf);
    // Shows the tiles of the slots in shown (ascending) at their positions and hides the rest;
    // tiles are made for count slots when first needed, then kept. A tile being dragged stays
    // under the pointer. Tiles shown beyond the floor's first screens join the scene once the
    // view is idle after its first frame, or as soon as the view goes near them.
    void placeTiles(int count, const QList<int>& shown, const QList<QPointF>& positions);
    int tileCount() const { return m_shown; }
    // The slot's tile, made now when it is still waiting; null for a slot beyond the count.
    BinTileItem* tile(int slot);
    // Every tile's look is worked out again when it is next painted or asked.
    void restyleTiles();
    // The canvas and every tile: the view pans up to its margin beyond them.
    void setFloor(const QRectF& floor);

    bool isEditing() const { return m_editing; }
    void setEditing(bool editing);
    // The slot of the tile being dragged, or -1.
    int draggedSlot() const { return m_dragging ? m_dragSlot : -1; }
    void cancelDrag();

    double currentScale() const { return transform().m11(); }
    // A pure scale; the canvas point at the map's top-left corner stays there.
    void applyScale(double scale);
    // 100 %, the canvas's top-left corner at the map's.
    void resetView();
    // The canvas point at the map's top-left corner.
    QPointF topLeftPoint() const;

Q_SIGNALS:
    void tileTapped(int slot);
    // The end of a drag: the tile's place, inside the canvas, not yet on the grid.
    void tileDropped(int slot, QPointF draft);
    void scaleChanged(double scale);

protected:
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    void drawForeground(QPainter* painter, const QRectF& rect) override;
    void scrollContentsBy(int dx, int dy) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    BinTileItem* tileAt(QPointF viewportPoint) const;
    QPointF toScene(QPointF viewportPoint) const;
    // Scrolls so that the canvas point lies at the viewport point.
    void keepPoint(QPointF viewportPoint, QPointF scenePoint);
    void setScaleKeeping(double scale, QPointF viewportPoint);
    void refreshTheme();
    // Makes the waiting tile of the slot, placed as placeTiles() last said, and adds it.
    BinTileItem* makeTile(qsizetype slot);
    // Makes up to limit waiting tiles, in the slots' order; false once none waits.
    bool makeWaitingTiles(qsizetype limit);
    // Makes the waiting tiles a few hundred a turn once the view is idle after its first frame.
    void makeWaitingTilesWhenIdle();
    // Makes every waiting tile when the view shows more than the first screens.
    void makeTilesInView();

    struct Place {
        QPointF position;
        bool shown = false;
    };

    QGraphicsScene* m_scene = nullptr;
    // A tile for each slot, null while it waits to be made; where each slot's tile goes.
    QList<BinTileItem*> m_tiles;
    QList<Place> m_places;
    qsizetype m_waiting = 0;
    bool m_makingWhenIdle = false;
    int m_shown = 0;
    QList<QGraphicsItem*> m_captions;
    TileShared m_shared;
    QColor m_gridColour;
    bool m_editing = false;
    bool m_keyboardFocus = false;

    // The gesture under way.
    QPointF m_pressAt;
    QPointF m_lastAt;
    bool m_pressed = false;
    bool m_moved = false;
    bool m_dragging = false;
    int m_dragSlot = -1;
    int m_pressSlot = -1;
    QPointF m_dragStart;
};

} // namespace kiv::layoutmap
