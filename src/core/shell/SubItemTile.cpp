/*
 * Paints one navigation entry as an icon and a label on a rounded background, and acts as a
 * button. setActive() sets the state that decides colour, font weight and background; hover and
 * focus add a faint background only while the entry is inactive.
 */
#include "core/shell/SubItemTile.h"

#include "core/widgets/AppIcon.h"
#include "core/widgets/FocusRing.h"
#include "core/widgets/WidgetTheme.h"

#include <QPainter>

namespace kiv {

namespace {

constexpr int indent = 28;
constexpr int tileEndSpace = 12;
constexpr int tileGlyphSize = 18;

} // namespace

SubItemTile::SubItemTile(SidebarItem item, QWidget* parent)
    : QAbstractButton(parent)
    , m_item(std::move(item)) {
    setObjectName(QStringLiteral("sidebarItem:") + m_item.route);
    setCursor(Qt::PointingHandCursor);
    // Brings a repaint when the pointer enters or leaves, which the underMouse() test in
    // paintEvent() needs.
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    clickOnEnter(this);
    setText(m_item.label);
    setAccessibleName(m_item.label);
    setFixedHeight(rowHeight);
}

void SubItemTile::setActive(bool active) {
    // SubItemList calls this on each tile for a new route; tiles that keep their state are not
    // repainted.
    if (m_active == active)
        return;
    m_active = active;
    update();
}

QColor SubItemTile::highlightColor() const {
    const WidgetTheme theme = WidgetTheme::of(this);
    return m_active ? WidgetTheme::withAlpha(theme.primary, theme.dark ? 0.18 : 0.10)
                    : QColor(Qt::transparent);
}

QSize SubItemTile::sizeHint() const {
    return {240, rowHeight};
}

void SubItemTile::paintEvent(QPaintEvent*) {
    const WidgetTheme theme = WidgetTheme::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // At width 240 the box runs from 28 to 228, the icon from 40 to 58 and the label from 70 to
    // 220.
    const QRectF box = QRectF(rect()).adjusted(indent, 2, -tileEndSpace, -2);
    QColor background = highlightColor();
    if (!m_active && (underMouse() || hasFocus()))
        background = WidgetTheme::withAlpha(theme.text, 0.05);
    // An inactive tile without hover or focus has alpha 0 here and draws no box.
    if (background.alpha() > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(background);
        p.drawRoundedRect(box, 8, 8);
    }
    if (hasFocus())
        FocusRing::paint(p, box, 8, theme.primary);
    const QColor tone = m_active ? theme.primary : theme.mutedText;
    AppIcon::paint(p, AppIcon::named(m_item.icon),
                   QRectF(box.left() + 12, box.center().y() - tileGlyphSize / 2.0, tileGlyphSize,
                          tileGlyphSize),
                   tone);
    // The label is shortened with this same font's metrics, as the weight changes its width.
    const QFont font = WidgetTheme::font(TextRole::BodyMedium, m_active ? 700 : 400);
    p.setFont(font);
    p.setPen(tone);
    const QRect labelRect = box.adjusted(12 + tileGlyphSize + 12, 0, -8, 0).toRect();
    p.drawText(labelRect, Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetrics(font).elidedText(m_item.label, Qt::ElideRight, labelRect.width()));
}

} // namespace kiv
