/*
 * Shows the warehouse floor as a graphics scene and turns mouse, wheel and focus input into
 * panning, zooming and tile drags. placeTiles() records which slots are shown and where, and at
 * once makes the shown tiles that overlap the canvas; the others wait for an idle turn, a paint
 * that looks beyond the canvas, or tile(). These paths meet in makeTile(), which keeps m_waiting
 * equal to the null entries of m_tiles. Zooming and a changed floor both end in keepPoint(), which
 * scrolls a canvas point back under a viewport point. Press, move and release share the gesture
 * fields.
 */
#include "features/warehouse/presentation/layout/LayoutMapView.h"

#include "core/widgets/FocusRing.h"
#include "core/widgets/IdleWarmUp.h"
#include "core/widgets/PlainTextLine.h"
#include "core/widgets/WidgetTheme.h"
#include "features/warehouse/presentation/layout/LayoutMapRules.h"
#include "features/warehouse/presentation/layout/LayoutMapTexts.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGraphicsScene>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace kiv::layoutmap {

namespace {

// Lets tileAt() tell tiles from captions: CaptionItem keeps QGraphicsItem's default type, so the
// cast there only meets a MapTile.
constexpr int tileType = QGraphicsItem::UserType + 1;

class MapTile : public BinTileItem {
public:
    using BinTileItem::BinTileItem;
    int type() const override { return tileType; }
};

// An area's caption on the floor, from the line laid out once for the process: a text item
// would shape its text again for every map made and on every paint. Drawn as a simple text
// item draws its text, so it looks the same.
class CaptionItem : public QGraphicsItem {
public:
    CaptionItem(const QString& text, const QFont& font)
        : m_font(font)
        , m_line(sharedPlainLine(text, font)) {
        // Only the first line is measured, so a caption has to fit on one line.
        const QTextLine line = m_line->lineAt(0);
        m_bounds = QRectF(0, 0, line.naturalTextWidth(), line.height());
    }

    void setBrush(const QBrush& brush) {
        m_brush = brush;
        update();
    }
    QRectF boundingRect() const override { return m_bounds; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
        painter->setFont(m_font);
        QPen pen;
        pen.setBrush(m_brush);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        m_line->draw(painter, QPointF(0, 0));
    }

private:
    QFont m_font;
    std::shared_ptr<const QTextLayout> m_line;
    QRectF m_bounds;
    QBrush m_brush;
};

} // namespace

LayoutMapView::LayoutMapView(QWidget* parent)
    : QGraphicsView(parent)
    , m_scene(new QGraphicsScene(this)) {
    // The process-wide runs: the tiles' texts are kept from one opening of the map to the next.
    m_shared.texts = &sharedTextRuns();
    setObjectName(layoutmap::map);
    // Qt would split a floor of 5,000 tiles 13 times; filling that index before the first paint
    // costs more than 8 levels save on any frame.
    m_scene->setBspTreeDepth(8);
    setScene(m_scene);
    setFrameShape(QFrame::NoFrame);
    // The hidden bars still hold the pan position: keepPoint() and mouseMoveEvent() scroll through
    // their values.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // keepPoint() does the anchoring. With an anchor set here Qt would shift the content as well
    // whenever the scale changes.
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // Qt no longer restores the painter after an item or a layer, so whatever changes its
    // transform here has to save and restore it.
    setOptimizationFlags(QGraphicsView::DontSavePainterState);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Warehouse floor map"));

    const QFont captionFont = WidgetTheme::font(TextRole::LabelSmall, QFont::Bold, 11);
    for (const auto& [text, at] : {std::pair{receivingCaption, QPointF(36, 26)},
                                   std::pair{dispatchCaption, QPointF(950, 680)}}) {
        auto* caption = new CaptionItem(text, captionFont);
        m_scene->addItem(caption);
        caption->setPos(at);
        // Behind the tiles, which lie at 0, or at 1 while dragged.
        caption->setZValue(-1);
        m_captions.append(caption);
    }
    // Runs after the loop because it colours the captions found in m_captions.
    refreshTheme();
    setFloor(canvasRect());
}

void LayoutMapView::setLookSource(std::function<TileLook(int slot)> lookOf) {
    m_shared.lookOf = std::move(lookOf);
    restyleTiles();
}

// positions runs parallel to shown, not to the slots: with count 5 and shown {1, 3}, slot 1 takes
// positions[0], slot 3 takes positions[1], and slots 0, 2 and 4 are hidden. An entry out of order
// or given twice would never match its slot, and every entry after it would stay hidden too.
void LayoutMapView::placeTiles(int count, const QList<int>& shown,
                               const QList<QPointF>& positions) {
    if (m_dragging && m_dragSlot >= count)
        cancelDrag();
    // The lists only grow. After a smaller count the slots past it are hidden by the walk below,
    // and their tiles are kept for a later, larger count.
    if (m_tiles.size() < count) {
        m_waiting += count - m_tiles.size();
        m_tiles.resize(count, nullptr);
        m_places.resize(count);
    }
    // The first screens of the floor get their tiles now, the rest when the view is idle.
    const QRectF firstScreens = canvasRect();
    QList<qsizetype> makeNow;
    // Walks the slots once: the shown ones are ascending, every other tile is hidden.
    qsizetype next = 0;
    for (qsizetype slot = 0; slot < m_tiles.size(); ++slot) {
        BinTileItem* tile = m_tiles[slot];
        Place& place = m_places[slot];
        const bool isShown = next < shown.size() && shown[next] == slot;
        place.shown = isShown;
        if (!isShown) {
            if (tile && tile->isVisible())
                tile->setVisible(false);
            continue;
        }
        const QPointF& position = positions[next++];
        if (!tile) {
            // For a waiting tile only the place is noted; makeTile() reads it whenever the tile's
            // turn comes.
            place.position = position;
            if (QRectF(position, QSizeF(tileWidth, tileHeight)).intersects(firstScreens))
                makeNow.append(slot);
            continue;
        }
        // m_dragging is set by the press itself, so a tile held but not yet moved is left alone
        // too. A dropped tile keeps its height of 1 until the next call comes through here.
        if (!(m_dragging && slot == m_dragSlot)) {
            place.position = position;
            if (tile->pos() != position)
                tile->setPos(position);
            // Equal heights draw in the order the tiles joined the scene, the slots' order.
            if (tile->zValue() != 0)
                tile->setZValue(0);
        }
        if (!tile->isVisible())
            tile->setVisible(true);
    }
    for (qsizetype slot : std::as_const(makeNow))
        makeTile(slot);
    // The number of slots in use, hidden ones included.
    m_shown = count;
    if (m_waiting > 0)
        makeWaitingTilesWhenIdle();
}

BinTileItem* LayoutMapView::tile(int slot) {
    if (slot < 0 || slot >= m_tiles.size())
        return nullptr;
    return m_tiles[slot] ? m_tiles[slot] : makeTile(slot);
}

// Only for a slot whose entry is still null: a second tile would leave the first one in the scene
// and put m_waiting out of step. The scene owns the tile from addItem() on; m_tiles merely points
// to it.
BinTileItem* LayoutMapView::makeTile(qsizetype slot) {
    auto* tile = new MapTile(int(slot), &m_shared);
    const Place& place = m_places[slot];
    // A new tile joins the scene placed, so it has nothing to move or hide after.
    tile->setPos(place.position);
    if (!place.shown)
        tile->setVisible(false);
    m_tiles[slot] = tile;
    --m_waiting;
    m_scene->addItem(tile);
    return tile;
}

bool LayoutMapView::makeWaitingTiles(qsizetype limit) {
    // Starts from slot 0 on each call and passes over the tiles already made, so tiles made in
    // between by tile() or placeTiles() do no harm. With nothing waiting the loop ends at once.
    for (qsizetype slot = 0; slot < m_tiles.size() && m_waiting > 0 && limit > 0; ++slot) {
        if (!m_tiles[slot]) {
            makeTile(slot);
            --limit;
        }
    }
    return m_waiting > 0;
}

void LayoutMapView::makeWaitingTilesWhenIdle() {
    if (m_makingWhenIdle)
        return;
    m_makingWhenIdle = true;
    constexpr qsizetype perTurn = 500;
    QList<std::function<void()>> steps;
    // With 1,200 tiles waiting, left runs 1200, 700, 200: three steps making 500, 500 and 200
    // tiles, then the closing step.
    for (qsizetype left = m_waiting; left > 0; left -= perTurn)
        steps.append([this] { makeWaitingTiles(perTurn); });
    // Tiles placed meanwhile wait for another idle.
    steps.append([this] {
        // Cleared before the call below, which would otherwise return at its own guard and leave
        // the late tiles waiting.
        m_makingWhenIdle = false;
        if (m_waiting > 0)
            makeWaitingTilesWhenIdle();
    });
    warmUpWhenIdle(this, std::move(steps));
}

void LayoutMapView::makeTilesInView() {
    // A viewport that lies wholly on the canvas can only show tiles overlapping it, and
    // placeTiles() has made those already. Once it reaches past the canvas, all the remaining
    // tiles are made in one go.
    if (m_waiting > 0 && !canvasRect().contains(mapToScene(viewport()->rect()).boundingRect()))
        makeWaitingTiles(m_waiting);
}

bool LayoutMapView::viewportEvent(QEvent* event) {
    // Caught before the base class hands the event to its painting, so the new tiles are in the
    // scene when this very frame is drawn.
    if (event->type() == QEvent::Paint)
        makeTilesInView();
    return QGraphicsView::viewportEvent(event);
}

void LayoutMapView::restyleTiles() {
    for (BinTileItem* tile : std::as_const(m_tiles))
        if (tile)
            tile->forgetLook();
    m_scene->update();
}

void LayoutMapView::setFloor(const QRectF& floor) {
    const QRectF area = floor.adjusted(-panMargin, -panMargin, panMargin, panMargin);
    if (area != sceneRect()) {
        // Read before the rectangles change, since new scroll ranges can move the content.
        const QPointF keep = topLeftPoint();
        m_scene->setSceneRect(area);
        // Once set, the view's own rectangle no longer follows the scene's, so both are changed
        // together.
        setSceneRect(area);
        keepPoint({0, 0}, keep);
    }
}

void LayoutMapView::setEditing(bool editing) {
    if (editing == m_editing)
        return;
    m_editing = editing;
    // Ends a gesture cut short by the switch: without m_pressed the moves and the release that
    // follow are ignored.
    m_pressed = false;
    m_dragging = false;
    viewport()->setCursor(editing ? Qt::ArrowCursor : Qt::OpenHandCursor);
}

// Sends no signal and leaves the tile where the pointer brought it; the next placeTiles() puts it
// back.
void LayoutMapView::cancelDrag() {
    m_dragging = false;
    m_pressed = false;
    m_dragSlot = -1;
    m_pressSlot = -1;
}

void LayoutMapView::applyScale(double scale) {
    // toScene() inverts the transform, and a scale of 0 has no inverse.
    if (currentScale() == 0 || !std::isfinite(scale) || scale <= 0)
        return;
    setScaleKeeping(scale, {0, 0});
}

void LayoutMapView::resetView() {
    setTransform(QTransform());
    keepPoint({0, 0}, {0, 0});
    Q_EMIT scaleChanged(1.0);
}

QPointF LayoutMapView::topLeftPoint() const {
    return toScene({0, 0});
}

QPointF LayoutMapView::toScene(QPointF viewportPoint) const {
    // Keeps fractions of a pixel, where QGraphicsView::mapToScene() takes whole ones.
    return viewportTransform().inverted().map(viewportPoint);
}

void LayoutMapView::keepPoint(QPointF viewportPoint, QPointF scenePoint) {
    // If the canvas point now lies at x 130 and belongs at 100, the bar goes up by 30 and the
    // content moves left by 30. The bars stop at the ends of their range, so near the floor's edge
    // the point may not quite get there.
    const QPointF now = viewportTransform().map(scenePoint);
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() +
                                    qRound(now.x() - viewportPoint.x()));
    verticalScrollBar()->setValue(verticalScrollBar()->value() +
                                  qRound(now.y() - viewportPoint.y()));
}

void LayoutMapView::setScaleKeeping(double scale, QPointF viewportPoint) {
    // Has to be read under the old scale. At scale 1, unscrolled, viewport x 200 is canvas x 200;
    // scale 2 would put that point at 400, so keepPoint() scrolls on by 200.
    const QPointF anchor = toScene(viewportPoint);
    setTransform(QTransform::fromScale(scale, scale));
    keepPoint(viewportPoint, anchor);
    Q_EMIT scaleChanged(scale);
}

void LayoutMapView::drawBackground(QPainter* painter, const QRectF& rect) {
    // The grid is worked out in viewport pixels, which keeps its lines one pixel wide at every
    // scale.
    const QTransform toViewport = viewportTransform();
    const QRectF exposed = toViewport.mapRect(rect);
    const double spacing = gridStep * toViewport.m11();
    const QList<double> columns = gridLinePositions(toViewport.dx(), spacing, viewport()->width());
    const QList<double> rows = gridLinePositions(toViewport.dy(), spacing, viewport()->height());
    const QColor colour = WidgetTheme::over(m_gridColour, m_shared.theme.surface);
    const QRect area = exposed.toAlignedRect();
    const QBrush& ground = backgroundBrush();
    // On whole pixels the grid repeats every cell: a band a cell high, its top row a line, is
    // copied down the area, where each line as tall as the map would fill every row on its own.
    if (!rows.isEmpty() && spacing >= 1 && spacing == std::floor(spacing) &&
        toViewport.type() <= QTransform::TxScale &&
        toViewport.dx() == std::floor(toViewport.dx()) &&
        toViewport.dy() == std::floor(toViewport.dy()) &&
        painter->deviceTransform().type() <= QTransform::TxTranslate &&
        ground.style() == Qt::SolidPattern && ground.isOpaque()) {
        const int step = int(spacing);
        QImage band(area.width(), step, QImage::Format_RGB32);
        band.fill(ground.color());
        auto* line = reinterpret_cast<QRgb*>(band.scanLine(0));
        std::fill(line, line + area.width(), colour.rgb());
        for (double x : columns) {
            // Columns are counted from the band's left edge: with the area starting at 40, a line
            // at 64 goes to pixel 24.
            const int at = int(x) - area.left();
            if (at >= 0 && at < area.width())
                for (int y = 1; y < step; ++y)
                    reinterpret_cast<QRgb*>(band.scanLine(y))[at] = colour.rgb();
        }
        painter->save();
        painter->setWorldTransform(QTransform());
        // Starts one cell early to cover what lies above the first line: with a step of 24 and a
        // first row at 10, the band at -14 fills the pixels down to 9.
        for (int y = int(rows.first()) - step; y <= area.bottom(); y += step)
            if (y + step > area.top())
                painter->drawImage(QPoint(area.left(), y), band);
        painter->restore();
        return;
    }
    // The ground comes first, while the painter still has the canvas transform the base class
    // expects.
    QGraphicsView::drawBackground(painter, rect);
    // One pixel wide opaque rectangles: filled directly, where lines would go through the
    // raster engine's worker threads.
    painter->save();
    painter->setWorldTransform(QTransform());
    painter->setRenderHint(QPainter::Antialiasing, false);
    for (double x : columns)
        if (x >= area.left() - 1 && x <= area.right() + 1)
            painter->fillRect(QRect(int(x), area.top(), 1, area.height()), colour);
    for (double y : rows)
        if (y >= area.top() - 1 && y <= area.bottom() + 1)
            painter->fillRect(QRect(area.left(), int(y), area.width(), 1), colour);
    painter->restore();
}

BinTileItem* LayoutMapView::tileAt(QPointF viewportPoint) const {
    // items() lists the topmost item first, so of overlapping tiles the one drawn in front is
    // found.
    for (QGraphicsItem* item : items(viewportPoint.toPoint()))
        if (item->type() == tileType)
            return static_cast<BinTileItem*>(item);
    return nullptr;
}

void LayoutMapView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    m_pressAt = m_lastAt = event->position();
    m_pressed = true;
    m_moved = false;
    BinTileItem* tile = tileAt(event->position());
    // Kept in both modes, since a tap counts in either; only edit mode turns the press into a
    // drag.
    m_pressSlot = tile ? tile->slot() : -1;
    m_dragging = m_editing && tile;
    m_dragSlot = m_dragging ? tile->slot() : -1;
    m_dragStart = tile ? tile->pos() : QPointF();
    if (!m_editing)
        viewport()->setCursor(Qt::ClosedHandCursor);
    event->accept();
}

void LayoutMapView::mouseMoveEvent(QMouseEvent* event) {
    if (!m_pressed || !(event->buttons() & Qt::LeftButton)) {
        event->ignore();
        return;
    }
    // Stays true until the next press, so a pointer that returns to its start no longer makes a
    // tap. If the drag distance is 10, a move of 6 across and 4 down is enough.
    if ((event->position() - m_pressAt).manhattanLength() >= QApplication::startDragDistance())
        m_moved = true;
    if (m_moved && m_dragging) {
        BinTileItem* tile = m_tiles.value(m_dragSlot);
        if (tile) {
            // Measured from the press, not from the last move, so a tile stopped at the canvas
            // edge meets the pointer again on its way back. At scale 2, 40 pixels move it by 20
            // canvas units.
            const QPointF moved = toScene(event->position()) - toScene(m_pressAt);
            tile->setPos(clampToCanvas(m_dragStart + moved));
            tile->setZValue(1);
        }
    } else if (m_moved && !m_editing) {
        const QPointF step = event->position() - m_lastAt;
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - qRound(step.x()));
        verticalScrollBar()->setValue(verticalScrollBar()->value() - qRound(step.y()));
    }
    // Also kept up before the drag distance is reached, so panning sets in without a jump.
    m_lastAt = event->position();
    event->accept();
}

void LayoutMapView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_pressed) {
        event->ignore();
        return;
    }
    // The gesture is copied and cleared before any signal goes out: a receiver that calls
    // placeTiles() must not find the tile still held.
    const bool moved = m_moved;
    const bool dragged = m_dragging;
    const int slot = m_dragging ? m_dragSlot : m_pressSlot;
    m_pressed = false;
    m_dragging = false;
    m_dragSlot = -1;
    m_pressSlot = -1;
    if (!m_editing)
        viewport()->setCursor(Qt::OpenHandCursor);
    event->accept();
    if (slot < 0)
        return;
    // A pan that began on a tile has moved without dragging, so it sends neither signal.
    if (!moved)
        Q_EMIT tileTapped(slot);
    else if (dragged)
        Q_EMIT tileDropped(slot, m_tiles.value(slot)->pos());
}

void LayoutMapView::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click starts no gesture, so its release is ignored and the pair
    // makes a single tap.
    event->accept();
}

void LayoutMapView::wheelEvent(QWheelEvent* event) {
    // Accepted even when nothing zooms, so the wheel does not go on to scroll a widget around the
    // map.
    event->accept();
    if (m_editing || event->angleDelta().y() == 0)
        return;
    setScaleKeeping(wheelZoomed(currentScale(), event->angleDelta().y()), event->position());
}

void LayoutMapView::drawForeground(QPainter* painter, const QRectF& rect) {
    QGraphicsView::drawForeground(painter, rect);
    if (!hasFocus() || !m_keyboardFocus)
        return;
    painter->save();
    // Back to viewport pixels, so the ring follows the widget's edges and not the canvas.
    painter->setWorldTransform(QTransform());
    FocusRing::paint(*painter, QRectF(viewport()->rect()), 0, WidgetTheme::of(this).primary);
    painter->restore();
}

void LayoutMapView::scrollContentsBy(int dx, int dy) {
    QGraphicsView::scrollContentsBy(dx, dy);
    // The ring stays at the edges: scrolled pixels would carry it inwards.
    if (m_keyboardFocus && hasFocus())
        viewport()->update();
}

void LayoutMapView::focusInEvent(QFocusEvent* event) {
    QGraphicsView::focusInEvent(event);
    // Focus that comes by a click, from code or with the window's activation shows no ring.
    m_keyboardFocus = event->reason() == Qt::TabFocusReason ||
                      event->reason() == Qt::BacktabFocusReason ||
                      event->reason() == Qt::ShortcutFocusReason;
    viewport()->update();
}

void LayoutMapView::focusOutEvent(QFocusEvent* event) {
    QGraphicsView::focusOutEvent(event);
    m_keyboardFocus = false;
    viewport()->update();
}

void LayoutMapView::changeEvent(QEvent* event) {
    QGraphicsView::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        refreshTheme();
}

void LayoutMapView::refreshTheme() {
    const WidgetTheme theme = WidgetTheme::of(this);
    m_shared.theme = {.text = theme.text, .surface = theme.surface};
    m_gridColour = WidgetTheme::withAlpha(theme.divider, 0.15);
    setBackgroundBrush(theme.surface);
    const QColor caption = WidgetTheme::withAlpha(theme.mutedText, 0.55);
    // The cast holds because the constructor puts nothing but CaptionItems in this list.
    for (QGraphicsItem* item : std::as_const(m_captions))
        static_cast<CaptionItem*>(item)->setBrush(caption);
    m_scene->update();
}

} // namespace kiv::layoutmap
