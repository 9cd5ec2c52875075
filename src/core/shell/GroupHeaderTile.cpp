/*
 * Paints one clickable sidebar row from three flags, active, expanded and collapsed, which its
 * owner sets through the setters. The tile does not change its own state on a click; whoever
 * handles the click has to call setExpanded or setActive. The setters request a repaint, and
 * paintEvent then derives the marker, icon and chevron angle from the flags through markerColor,
 * shownIcon and chevronTurn.
 */
#include "core/shell/GroupHeaderTile.h"

#include "core/shell/DelayedToolTip.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/FocusRing.h"
#include "core/widgets/WidgetTheme.h"

#include <QPainter>

namespace kiv {

namespace {

constexpr int glyphSize = 22;
constexpr int iconLeft = 24;
constexpr int labelLeft = 60;
constexpr int chevronSize = 20;

} // namespace

GroupHeaderTile::GroupHeaderTile(SidebarGroup group, std::chrono::milliseconds turnTime,
                                 QWidget* parent)
    : QAbstractButton(parent)
    , m_group(std::move(group)) {
    setCursor(Qt::PointingHandCursor);
    // Makes Qt repaint the tile when the pointer enters or leaves, which the underMouse() tint in
    // paintEvent depends on.
    setAttribute(Qt::WA_Hover);
    // Tab can focus the tile but a mouse click does not, so clicking leaves no focus ring behind.
    setFocusPolicy(Qt::TabFocus);
    clickOnEnter(this);
    setAccessibleName(m_group.label);
    setText(m_group.label);
    setFixedHeight(rowHeight);
    m_turn.setDuration(int(turnTime.count()));
    m_turn.setEasingCurve(QEasingCurve::InOutCubic);
    m_turn.setStartValue(0.0);
    m_turn.setEndValue(0.0);
    // A step only asks for a repaint; paintEvent fetches the angle itself through chevronTurn.
    connect(&m_turn, &QVariantAnimation::valueChanged, this, [this] { update(); });
    new DelayedToolTip(this);
}

void GroupHeaderTile::setActive(bool active) {
    if (m_active == active)
        return;
    m_active = active;
    update();
}

void GroupHeaderTile::setExpanded(bool expanded) {
    if (m_expanded == expanded)
        return;
    m_expanded = expanded;
    const qreal target = expanded ? 0.5 : 0.0;
    m_turn.stop();
    if (m_turn.duration() > 0 && isVisible()) {
        m_turn.setStartValue(chevronTurn());
        m_turn.setEndValue(target);
        m_turn.start();
    } else {
        m_turn.setStartValue(target);
        m_turn.setEndValue(target);
        m_turn.setCurrentTime(m_turn.duration());
    }
    update();
}

void GroupHeaderTile::setSidebarCollapsed(bool collapsed) {
    m_collapsed = collapsed;
    // In the collapsed sidebar only the icon shows, so the label becomes the tool tip.
    setToolTip(collapsed ? m_group.label : QString());
    // The size hint goes from 240 to 72 or back, and a layout has to be told to ask for it again.
    updateGeometry();
    update();
}

qreal GroupHeaderTile::chevronTurn() const {
    if (m_turn.state() != QAbstractAnimation::Running)
        return m_expanded ? 0.5 : 0.0;
    return m_turn.currentValue().toReal();
}

// Full primary for an active group without entries or in the collapsed sidebar, 0.6 alpha for an
// active group that is closed, and transparent otherwise.
QColor GroupHeaderTile::markerColor() const {
    const QColor primary = WidgetTheme::of(this).primary;
    if (!m_active)
        return Qt::transparent;
    if (m_collapsed || !m_group.hasItems())
        return primary;
    if (!m_expanded)
        return WidgetTheme::withAlpha(primary, 0.6);
    return Qt::transparent; // the open group leaves the highlight to its active entry
}

QSize GroupHeaderTile::sizeHint() const {
    return {m_collapsed ? 72 : 240, rowHeight};
}

void GroupHeaderTile::paintEvent(QPaintEvent*) {
    const WidgetTheme theme = WidgetTheme::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);

    // Pressed is tested inside as well, so a held tile gets the stronger tint of 0.08 instead of
    // 0.04.
    if (underMouse() || isDown())
        p.fillRect(rect(), WidgetTheme::withAlpha(theme.text, isDown() ? 0.08 : 0.04));
    if (hasFocus())
        FocusRing::paint(p, QRectF(rect()).adjusted(6, 2, -6, -2), 8, theme.primary);

    const QColor marker = markerColor();
    if (marker.alpha() > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(marker);
        // Inset by 8 at top and bottom: 30 pixels tall in a row of 46.
        p.drawRoundedRect(QRectF(0, 8, 4, height() - 16), 2, 2);
    }

    const QColor tone = m_active ? theme.primary : theme.mutedText;
    const QIcon icon = AppIcon::named(shownIcon());
    const int iconTop = (height() - glyphSize) / 2;
    // Collapsed, the icon is all that follows, centred. At a width of 72 its left edge is (72 -
    // 22) / 2 = 25, next to the 24 of the expanded row, so it hardly shifts between the two.
    if (m_collapsed) {
        AppIcon::paint(p, icon, QRectF((width() - glyphSize) / 2.0, iconTop, glyphSize, glyphSize),
                       tone);
        return;
    }
    AppIcon::paint(p, icon, QRectF(iconLeft, iconTop, glyphSize, glyphSize), tone);

    // Room for the label ends before the chevron, if there is one. At 240 wide that is 240 - 16 -
    // 20 - 8 = 196, so 136 pixels of text; without entries it is 224, so 164.
    const int right = m_group.hasItems() ? width() - 16 - chevronSize - 8 : width() - 16;
    const QFont font = WidgetTheme::font(TextRole::BodyLarge, m_active ? 700 : 400);
    p.setFont(font);
    p.setPen(tone);
    const QRect labelRect(labelLeft, 0, qMax(0, right - labelLeft), height());
    p.drawText(labelRect, Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetrics(font).elidedText(m_group.label, Qt::ElideRight, labelRect.width()));

    if (m_group.hasItems()) {
        const QRectF chevron(width() - 16 - chevronSize, (height() - chevronSize) / 2.0,
                             chevronSize, chevronSize);
        // Rotation works about the painter's origin, so the origin is moved to the chevron's
        // centre and back. A turn of 0.5 gives 180 degrees, the chevron pointing up.
        p.save();
        p.translate(chevron.center());
        p.rotate(chevronTurn() * 360.0);
        p.translate(-chevron.center());
        AppIcon::paint(p, AppIcon::named(QStringLiteral("expand-more")), chevron, tone);
        p.restore();
    }
}

} // namespace kiv
