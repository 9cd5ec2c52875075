/*
 * Builds the cells a table shows and helps painted cells draw their text. The static makers fill
 * in only what their kind needs, and displayText turns the result into readable text. While a cell
 * paints, its TableCellContext gathers the texts that did not fit through noteCut.
 */
#include "core/widgets/TableCell.h"

#include "core/widgets/TextRunCache.h"
#include "core/widgets/TintedBadge.h"
#include "core/widgets/WidgetTheme.h"

namespace kiv {

QFont CellTextStyle::font() const {
    // Zero means unset in the style and is passed on as -1, so the role's own weight or size
    // stays.
    QFont f = WidgetTheme::font(role, weight > 0 ? weight : -1, pixelSize > 0 ? pixelSize : -1);
    if (italic)
        f.setItalic(true);
    if (strikeOut)
        f.setStrikeOut(true);
    return f;
}

void TableCellContext::drawText(QPainter& painter, const QString& text, const QFont& font,
                                const QColor& color, const QRect& rect,
                                Qt::Alignment alignment) const {
    // Stands in when the context has no cache, so both cases share one draw call; its layout is
    // gone on return.
    TextRunCache once(1);
    if ((textRuns ? *textRuns : once).draw(painter, text, font, color, rect, alignment))
        noteCut(text);
}

void TableCellContext::paintBadge(QPainter& painter, const TintedBadge& badge,
                                  const QRectF& rect) const {
    if (badge.paint(painter, rect))
        noteCut(badge.text);
}

void TableCellContext::noteCut(const QString& whole) const {
    // Does nothing unless the table asked for cut texts. A text cut twice in a cell is listed
    // once.
    if (cutTexts && !whole.isEmpty() && !cutTexts->contains(whole))
        cutTexts->append(whole);
}

TableCell::TableCell(const QString& text)
    : m_kind(Kind::Text)
    , m_text(text) {}

TableCell TableCell::text(const QString& text, const CellTextStyle& style) {
    TableCell cell(text);
    cell.m_style = style;
    return cell;
}

TableCell TableCell::lines(const QString& first, const CellTextStyle& firstStyle,
                           const QString& second, const CellTextStyle& secondStyle) {
    TableCell cell;
    cell.m_kind = Kind::Lines;
    cell.m_text = first;
    cell.m_style = firstStyle;
    cell.m_second = second;
    cell.m_secondStyle = secondStyle;
    return cell;
}

TableCell TableCell::painted(Painter paint, const QString& text) {
    TableCell cell;
    // An empty function makes an empty cell, so a cell of kind Painted always has something to
    // call. The text is kept either way.
    cell.m_kind = paint ? Kind::Painted : Kind::Empty;
    cell.m_painter = std::move(paint);
    cell.m_text = text;
    return cell;
}

TableCell TableCell::widget(WidgetFactory create, const QString& text) {
    TableCell cell;
    cell.m_kind = create ? Kind::Widget : Kind::Empty;
    cell.m_factory = std::move(create);
    cell.m_text = text;
    return cell;
}

TableCell TableCell::widget(WidgetFactory create, WidgetRebinder rebind, const QString& text) {
    // The overload without a rebinder decides the kind; the rebinder is only added to its result.
    TableCell cell = widget(std::move(create), text);
    cell.m_rebind = std::move(rebind);
    return cell;
}

QString TableCell::displayText() const {
    if (m_kind == Kind::Lines)
        return m_second.isEmpty() ? m_text : m_text + QLatin1Char('\n') + m_second;
    return m_text;
}

} // namespace kiv
