#pragma once

#include "core/widgets/TextRunCache.h"

#include <QColor>
#include <QGraphicsItem>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace kiv::layoutmap {

// What one tile shows; the page works it out, the tile only paints it.
struct TileLook {
    QString code;
    QString percent;
    QString footnote;
    QColor colour;
    double fill = 0;
    bool selected = false;

    bool operator==(const TileLook&) const = default;
};

// The colours a tile takes from the theme.
struct TileTheme {
    QColor text;
    QColor surface;
};

// What every tile of one map shares: the theme's colours, the laid-out texts and where a
// tile's look comes from.
struct TileShared {
    TileTheme theme;
    TextRunCache* texts = nullptr;
    std::function<TileLook(int slot)> lookOf;
};

// One bin on the floor: a rounded box in its colour with the code, the fill and one line of
// products or picking. The map keeps one per bin and changes it in place; a tile works out its
// look when it is first painted or asked, so tiles out of view cost no texts.
class BinTileItem : public QGraphicsItem {
public:
    BinTileItem(int slot, TileShared* shared);

    // Which of the page's bins the tile shows.
    int slot() const { return m_slot; }
    const TileLook& look() const;
    // Forgets the look, to be worked out again when next painted or asked.
    void forgetLook() { m_look.reset(); }
    // Forgets the look and repaints the tile.
    void restyle();

    // Paints a tile of each colour, plain and selected, off screen in the theme's colours: the
    // frames' corners are made once for each look, and the first map finds them made.
    static void warmUp(const TileTheme& theme, const QList<QColor>& colours);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    int m_slot;
    TileShared* m_shared;
    // Held apart, so the tiles never painted or asked keep no room for one.
    mutable std::unique_ptr<TileLook> m_look;
};

} // namespace kiv::layoutmap
