#pragma once

#include <QColor>
#include <QGraphicsItem>
#include <QString>

namespace kiv {

class TextRunCache;

namespace layoutmap {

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

// One bin on the floor: a rounded box in its colour with the code, the fill and one line of
// products or picking. The map keeps one per bin and changes it in place.
class BinTileItem : public QGraphicsItem {
public:
    BinTileItem(int slot, const TileTheme* theme, TextRunCache* texts);

    // Which of the page's bins the tile shows.
    int slot() const { return m_slot; }
    const TileLook& look() const { return m_look; }
    void setLook(const TileLook& look);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    int m_slot;
    const TileTheme* m_theme;
    TextRunCache* m_texts;
    TileLook m_look;
};

} // namespace layoutmap
} // namespace kiv
