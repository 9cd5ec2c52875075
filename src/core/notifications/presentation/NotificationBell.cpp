/*
 * Draws a tool button with an unread count and opens the inbox dialog from it. Every change of the
 * inbox provider leads to readInbox, which recounts and asks for a repaint, and paintEvent draws
 * the badge from the stored count. The button and the dialog share no data directly: both read the
 * same provider, so an action in the dialog reaches the badge through the next list delivered.
 */
#include "core/notifications/presentation/NotificationBell.h"

#include "core/notifications/NotificationInbox.h"
#include "core/notifications/presentation/NotificationCenterDialog.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/FocusRing.h"
#include "core/widgets/WidgetTheme.h"

#include <QEvent>
#include <QPainter>

namespace kiv {

NotificationBell::NotificationBell(state::ProviderContainer& container, QWidget* parent)
    : QToolButton(parent)
    , m_container(container) {
    setObjectName(QStringLiteral("notificationBell"));
    setToolTip(QStringLiteral("Notifications"));
    setAccessibleName(QStringLiteral("Notifications"));
    setCursor(Qt::PointingHandCursor);
    setAutoRaise(true);
    setIconSize(QSize(22, 22));
    clickOnEnter(this);
    retint();
    connect(this, &QToolButton::clicked, this, &NotificationBell::openInbox);
    container.listen(notificationInboxProvider, this, [this] { readInbox(); });
    // Picks up a list that was delivered before this bell existed.
    readInbox();
}

// 99 gives "99" and 100 gives "99+"; the empty text for zero or less is what makes paintEvent skip
// the badge.
QString NotificationBell::badgeTextFor(int count) {
    if (count <= 0)
        return {};
    return count > 99 ? QStringLiteral("99+") : QString::number(count);
}

QString NotificationBell::badgeText() const {
    return badgeTextFor(m_unread);
}

void NotificationBell::readInbox() {
    const NotificationInbox& inbox = m_container.read(notificationInboxProvider);
    // Returns without touching m_unread, so the badge does not flicker to nothing at each refetch.
    if (inbox.isLoading() || !inbox.hasValue())
        return;
    int unread = 0;
    for (const CoreNotification& entry : *inbox.value())
        unread += entry.isUnread() ? 1 : 0;
    m_unread = unread;
    setAccessibleDescription(badgeText());
    update();
}

NotificationCenterDialog* NotificationBell::openDialog() const {
    return m_dialog;
}

void NotificationBell::openInbox() {
    // The dialog deletes itself on close, which clears this QPointer, so a set pointer means a
    // dialog that still exists and a second one is not stacked on it.
    if (m_dialog) {
        m_dialog->raise();
        return;
    }
    m_dialog = new NotificationCenterDialog(m_container, this);
    m_dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_dialog->open();
}

QSize NotificationBell::sizeHint() const {
    return {40, 40};
}

void NotificationBell::changeEvent(QEvent* event) {
    QToolButton::changeEvent(event);
    // The colours are baked into the icon's pixmap, so a new palette or style needs a new icon.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        retint();
}

void NotificationBell::retint() {
    const WidgetTheme theme = WidgetTheme::of(this);
    setIcon(AppIcon::twoTone(AppIcon::named(QStringLiteral("notifications-outlined")), iconSize(),
                             theme.mutedText, WidgetTheme::withAlpha(theme.text, 0.38),
                             devicePixelRatioF()));
}

void NotificationBell::paintEvent(QPaintEvent* event) {
    QToolButton::paintEvent(event);
    const QString text = badgeText();
    if (text.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont font = WidgetTheme::font(TextRole::LabelSmall, 700, 10);
    const int textWidth = QFontMetrics(font).horizontalAdvance(text);
    // A text 6 pixels wide needs 14 and gets the minimum 17, a circle at the corner radius 8.5;
    // one 20 pixels wide gets 28, a pill.
    const qreal badgeWidth = qMax(17.0, textWidth + 8.0);
    const QRectF badge(width() - badgeWidth - 1, 1, badgeWidth, 17);
    p.setPen(Qt::NoPen);
    p.setBrush(palette().color(QPalette::BrightText)); // the theme's error colour
    p.drawRoundedRect(badge, 8.5, 8.5);
    p.setPen(Qt::white);
    p.setFont(font);
    p.drawText(badge, Qt::AlignCenter, text);
}

} // namespace kiv
