#include "features/warehouse/presentation/layout/BinTileItem.h"

#include "core/widgets/TextRunCache.h"
#include "core/widgets/WidgetTheme.h"
#include "features/warehouse/presentation/layout/LayoutMapRules.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kiv::layoutmap {

namespace {

const QFont& codeFont() {
    static const QFont font = WidgetTheme::font(TextRole::TitleSmall, QFont::Bold, 14);
    return font;
}

const QFont& smallBoldFont() {
    static const QFont font = WidgetTheme::font(TextRole::LabelSmall, QFont::Bold, 11);
    return font;
}

const QFont& footnoteFont() {
    static const QFont font = WidgetTheme::font(TextRole::LabelSmall, QFont::Normal, 11);
    return font;
}

constexpr qreal cornerRadius = 8;

// Qt's raster engine hands a fill of 96 or more spans to its worker threads and waits for
// them, which costs more than a tile's fill: the tile is opaque rectangles (filled directly)
// with small antialiased corners. These are the rectangles of a rounded box.
void fillStraight(QPainter* painter, const QRectF& box, qreal r, const QColor& colour) {
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->fillRect(box.adjusted(r, 0, -r, 0), colour);
    painter->fillRect(QRectF(box.left(), box.top() + r, r, box.height() - 2 * r), colour);
    painter->fillRect(QRectF(box.right() - r, box.top() + r, r, box.height() - 2 * r), colour);
}

void fillRounded(QPainter* painter, const QRectF& box, qreal radius, const QColor& colour) {
    const qreal r = std::min(radius, std::min(box.width(), box.height()) / 2);
    fillStraight(painter, box, r, colour);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    painter->setBrush(colour);
    const QSizeF corner(2 * r, 2 * r);
    painter->drawPie(QRectF(box.topLeft(), corner), 90 * 16, 90 * 16);
    painter->drawPie(QRectF(QPointF(box.right() - 2 * r, box.top()), corner), 0, 90 * 16);
    painter->drawPie(QRectF(QPointF(box.left(), box.bottom() - 2 * r), corner), 180 * 16, 90 * 16);
    painter->drawPie(QRectF(QPointF(box.right() - 2 * r, box.bottom() - 2 * r), corner), 270 * 16,
                     90 * 16);
}

// A rounded box in colour with the face inside it, border wide.
void fillFramePies(QPainter* painter, const QRectF& box, qreal border, const QColor& colour,
                   const QColor& face) {
    fillRounded(painter, box, cornerRadius, colour);
    fillRounded(painter, box.adjusted(border, border, -border, -border), cornerRadius - border,
                face);
}

// The frame's four corners as a box of twice the radius shows them, made once for each look:
// the tile's corners are the same, moved by whole pixels, and the eight antialiased pies were
// most of a tile's frame.
const QImage& frameCorners(const QColor& colour, const QColor& face, qreal border) {
    static QHash<std::pair<quint64, int>, QImage> made;
    const std::pair<quint64, int> key{quint64(colour.rgba()) << 32 | face.rgba(), int(border)};
    auto found = made.constFind(key);
    if (found != made.cend())
        return *found;
    if (made.size() >= 64)
        made.clear();
    const int side = int(2 * cornerRadius);
    QImage corners(side, side, QImage::Format_ARGB32_Premultiplied);
    corners.fill(Qt::transparent);
    QPainter painter(&corners);
    fillFramePies(&painter, QRectF(0, 0, side, side), border, colour, face);
    painter.end();
    return *made.insert(key, corners);
}

// The tile's frame. On whole pixels without a scale its corners are copied from a picture.
void fillFrame(QPainter* painter, const QRectF& box, qreal border, const QColor& colour,
               const QColor& face) {
    const QTransform device = painter->deviceTransform();
    if (device.type() > QTransform::TxTranslate || device.dx() != std::floor(device.dx()) ||
        device.dy() != std::floor(device.dy())) {
        fillFramePies(painter, box, border, colour, face);
        return;
    }
    const qreal r = cornerRadius;
    fillStraight(painter, box, r, colour);
    fillStraight(painter, box.adjusted(border, border, -border, -border), r - border, face);
    const QImage& corners = frameCorners(colour, face, border);
    const QSizeF quarter(r, r);
    painter->drawImage(box.topLeft(), corners, QRectF(QPointF(0, 0), quarter));
    painter->drawImage(QPointF(box.right() - r, box.top()), corners,
                       QRectF(QPointF(r, 0), quarter));
    painter->drawImage(QPointF(box.left(), box.bottom() - r), corners,
                       QRectF(QPointF(0, r), quarter));
    painter->drawImage(QPointF(box.right() - r, box.bottom() - r), corners,
                       QRectF(QPointF(r, r), quarter));
    // The painter as the pies leave it.
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    painter->setBrush(face);
}

} // namespace

BinTileItem::BinTileItem(int slot, TileShared* shared)
    : m_slot(slot)
    , m_shared(shared) {}

const TileLook& BinTileItem::look() const {
    if (!m_look)
        m_look =
            std::make_unique<TileLook>(m_shared->lookOf ? m_shared->lookOf(m_slot) : TileLook{});
    return *m_look;
}

void BinTileItem::restyle() {
    forgetLook();
    update();
}

void BinTileItem::warmUp(const TileTheme& theme, const QList<QColor>& colours) {
    // Looks without texts: the runs of a map's texts are not made here.
    TextRunCache texts(1);
    TileShared shared;
    shared.theme = theme;
    shared.texts = &texts;
    QImage picture(int(tileWidth) + 2, int(tileHeight) + 2, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    const QStyleOptionGraphicsItem option;
    for (const QColor& colour : colours) {
        for (const bool selected : {false, true}) {
            TileLook look;
            look.colour = colour;
            look.selected = selected;
            shared.lookOf = [&look](int) { return look; };
            BinTileItem(0, &shared).paint(&painter, &option, nullptr);
        }
    }
}

QRectF BinTileItem::boundingRect() const {
    return QRectF(0, 0, tileWidth, tileHeight).adjusted(-1, -1, 1, 1);
}

void BinTileItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) {
    const TileLook& shown = look();
    const TileTheme& theme = m_shared->theme;
    TextRunCache& texts = *m_shared->texts;
    const QColor colour = shown.colour;
    const QRectF box(0, 0, tileWidth, tileHeight);
    const qreal border = shown.selected ? 2 : 1;
    // Opaque over the surface, so tiles that overlap do not show through each other.
    const QColor face = WidgetTheme::over(
        WidgetTheme::withAlpha(colour, shown.selected ? 0.24 : 0.10), theme.surface);
    fillFrame(painter, box, border, colour, face);

    // Far out, the words are too small to read: the box and the bar show the fill.
    const qreal detail = option->levelOfDetailFromTransform(painter->worldTransform());
    const QRectF inner = box.adjusted(10, 10, -10, -10);
    const QRectF track(inner.left(), inner.top() + 26, inner.width(), 5);
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->fillRect(track, WidgetTheme::over(WidgetTheme::withAlpha(colour, 0.15), face));
    if (shown.fill > 0)
        painter->fillRect(QRectF(track.topLeft(), QSizeF(track.width() * shown.fill, 5)), colour);
    if (detail < 0.3)
        return;
    const int percentWidth = 44;
    const QRect top = inner.toRect().adjusted(0, 0, 0, -int(inner.height()) + 20);
    texts.draw(*painter, shown.percent, smallBoldFont(), colour, top, Qt::AlignRight);
    texts.draw(*painter, shown.code, codeFont(), theme.text, top.adjusted(0, 0, -percentWidth, 0),
               Qt::AlignLeft);
    const QRect bottom(inner.toRect().left(), int(inner.bottom()) - 16, int(inner.width()), 16);
    texts.draw(*painter, shown.footnote, footnoteFont(), theme.text, bottom, Qt::AlignLeft);
}

} // namespace kiv::layoutmap
