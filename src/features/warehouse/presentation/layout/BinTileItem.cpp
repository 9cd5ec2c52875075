#include "features/warehouse/presentation/layout/BinTileItem.h"

#include "core/widgets/TextRunCache.h"
#include "core/widgets/WidgetTheme.h"
#include "features/warehouse/presentation/layout/LayoutMapRules.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>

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

} // namespace

BinTileItem::BinTileItem(int slot, const TileTheme* theme, TextRunCache* texts)
    : m_slot(slot)
    , m_theme(theme)
    , m_texts(texts) {}

void BinTileItem::setLook(const TileLook& look) {
    if (look == m_look)
        return;
    m_look = look;
    update();
}

QRectF BinTileItem::boundingRect() const {
    return QRectF(0, 0, tileWidth, tileHeight).adjusted(-1, -1, 1, 1);
}

void BinTileItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) {
    const QColor colour = m_look.colour;
    const QRectF box(0, 0, tileWidth, tileHeight);
    const qreal border = m_look.selected ? 2 : 1;
    const QRectF edge = box.adjusted(border / 2, border / 2, -border / 2, -border / 2);
    painter->setRenderHint(QPainter::Antialiasing, true);
    // Over the surface, so tiles that overlap do not show through each other.
    painter->setBrush(WidgetTheme::over(
        WidgetTheme::withAlpha(colour, m_look.selected ? 0.24 : 0.10), m_theme->surface));
    painter->setPen(QPen(colour, border));
    painter->drawRoundedRect(edge, 8, 8);

    // Far out, the words are too small to read: the box and the bar show the fill.
    const qreal detail = option->levelOfDetailFromTransform(painter->worldTransform());
    const QRectF inner = box.adjusted(10, 10, -10, -10);
    const QRectF track(inner.left(), inner.top() + 26, inner.width(), 5);
    painter->setPen(Qt::NoPen);
    painter->setBrush(WidgetTheme::withAlpha(colour, 0.15));
    painter->drawRoundedRect(track, 2.5, 2.5);
    if (m_look.fill > 0) {
        painter->setBrush(colour);
        painter->drawRoundedRect(QRectF(track.topLeft(), QSizeF(track.width() * m_look.fill, 5)),
                                 2.5, 2.5);
    }
    if (detail < 0.3)
        return;
    const int percentWidth = 44;
    const QRect top = inner.toRect().adjusted(0, 0, 0, -int(inner.height()) + 20);
    m_texts->draw(*painter, m_look.percent, smallBoldFont(), colour, top, Qt::AlignRight);
    m_texts->draw(*painter, m_look.code, codeFont(), m_theme->text,
                  top.adjusted(0, 0, -percentWidth, 0), Qt::AlignLeft);
    const QRect bottom(inner.toRect().left(), int(inner.bottom()) - 16, int(inner.width()), 16);
    m_texts->draw(*painter, m_look.footnote, footnoteFont(), m_theme->text, bottom, Qt::AlignLeft);
}

} // namespace kiv::layoutmap
