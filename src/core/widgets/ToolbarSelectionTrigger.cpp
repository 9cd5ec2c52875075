/*
 * Paints a menu button as an icon and a label centred together on a rounded tint. sizeHint() and
 * paintEvent() both take their font from labelFont() and use the same paddings, so the width asked
 * for fits the label drawn. A change of colour only needs a repaint, as it does not affect the
 * size.
 */
#include "core/widgets/ToolbarSelectionTrigger.h"

#include "core/widgets/AppIcon.h"
#include "core/widgets/WidgetTheme.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kiv {

ToolbarSelectionTrigger::ToolbarSelectionTrigger(const QIcon& icon, const QString& label,
                                                 const QColor& color, QWidget* parent)
    : QToolButton(parent)
    , m_color(color) {
    setIcon(icon);
    setText(label);
    setIconSize(QSize(iconPixels, iconPixels));
    // The menu opens on the press itself, without a delay.
    setPopupMode(QToolButton::InstantPopup);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ToolbarSelectionTrigger::setColor(const QColor& color) {
    m_color = color;
    update();
}

QFont ToolbarSelectionTrigger::labelFont() const {
    return WidgetTheme::font(TextRole::BodyLarge, 600);
}

QSize ToolbarSelectionTrigger::sizeHint() const {
    const QFontMetricsF fm(labelFont());
    // The label's width is rounded up and one pixel added, so rounding does not elide it at its
    // natural size: 60.3 gives 24 + 18 + 7 + 61 + 1 = 111.
    return {horizontalPadding * 2 + iconPixels + iconGap +
                int(std::ceil(fm.horizontalAdvance(text()))) + 1,
            boxHeight};
}

void ToolbarSelectionTrigger::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    qreal tint = 0.08;
    if (isDown() || hasFocus())
        tint += 0.12;
    else if (underMouse() && isEnabled())
        tint += 0.06;
    p.fillPath(shape, WidgetTheme::withAlpha(m_color, tint));

    const QColor ink =
        isEnabled() ? m_color : WidgetTheme::withAlpha(WidgetTheme::of(this).text, 0.38);
    const QFont font = labelFont();
    const QFontMetrics fm(font);
    const int textWidth = fm.horizontalAdvance(text());
    const qreal total = iconPixels + iconGap + textWidth;
    // Centred as one block, but starting no further left than the padding: a width of 111 with a
    // 60 pixel label gives (111 - 85) / 2 = 13. In a narrower button the label is elided instead.
    qreal x = qMax<qreal>(horizontalPadding, (width() - total) / 2);
    AppIcon::paint(p, icon(), QRectF(x, (height() - iconPixels) / 2.0, iconPixels, iconPixels),
                   ink);
    x += iconPixels + iconGap;
    p.setFont(font);
    p.setPen(ink);
    p.drawText(QRectF(x, 0, width() - x - horizontalPadding + 1, height()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               fm.elidedText(text(), Qt::ElideRight, int(width() - x - horizontalPadding + 1)));
}

} // namespace kiv
