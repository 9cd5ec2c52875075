/*
 * Shows the session's user as an avatar with name and e-mail beside it, and hands clicks on the
 * sign-out button to a callback. readUser() turns the session's data into the stored name, e-mail
 * and initials, at construction and again on each notice from the session. The avatar and button
 * are child widgets positioned by place(), while the texts are painted directly. Both follow the
 * collapsed flag: expanded, everything sits in one row; collapsed, the avatar stands above the
 * button and the texts are left out.
 */
#include "core/shell/SidebarFooter.h"

#include "core/shell/ShellIconButton.h"
#include "core/theme/SnackBar.h"
#include "core/widgets/WidgetTheme.h"

#include <QPainter>
#include <QRegularExpression>

namespace kiv {

namespace {

constexpr int avatarSize = 36;
constexpr int sidePadding = 16;

// The user's initials on a circle in the primary colour.
class Avatar : public QWidget {
public:
    explicit Avatar(QWidget* parent)
        : QWidget(parent) {
        setObjectName(QStringLiteral("footerAvatar"));
        setFixedSize(avatarSize, avatarSize);
    }
    void setInitials(const QString& initials) {
        m_initials = initials;
        update();
    }
    QString initials() const { return m_initials; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(WidgetTheme::of(this).primary);
        p.drawEllipse(QRectF(rect()));
        p.setPen(Qt::white);
        p.setFont(WidgetTheme::font(TextRole::LabelLarge, 700));
        p.drawText(rect(), Qt::AlignCenter, m_initials);
    }

private:
    QString m_initials;
};

} // namespace

QString SidebarFooter::displayName(const std::optional<QString>& name,
                                   const std::optional<QString>& email) {
    // A blank name counts as missing and the e-mail is tried next. With neither, source stays
    // empty and the result is fallbackName.
    QString source;
    if (name && !name->trimmed().isEmpty())
        source = *name;
    else if (email)
        source = email->left(email->indexOf(QLatin1Char('@'))); // the whole text without "@"
    source = source.trimmed();

    static const QRegularExpression separators(QStringLiteral("[._\\-\\s]+"));
    // Skipping empty parts guarantees each word a first character for the loop below. Only that
    // character changes: "mary-ann  mcKay" becomes "Mary Ann McKay".
    QStringList words = source.split(separators, Qt::SkipEmptyParts);
    for (QString& word : words)
        word[0] = word[0].toUpper();
    // Also when only separators were left, so the footer never shows an empty name.
    return words.isEmpty() ? fallbackName : words.join(QLatin1Char(' '));
}

QString SidebarFooter::initials(const QString& displayName) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // Splits at blanks only, so the fallback name "Signed-in user" gives "SU", and a single word
    // gives one letter.
    const QStringList words = displayName.split(blanks, Qt::SkipEmptyParts);
    QString letters;
    for (qsizetype i = 0; i < words.size() && i < 2; ++i)
        letters += words[i].left(1).toUpper();
    return letters;
}

SidebarFooter::SidebarFooter(std::shared_ptr<const ShellSession> session, bool collapsed,
                             std::function<void()> onLogout, QWidget* parent)
    : QWidget(parent)
    , m_session(std::move(session))
    , m_collapsed(collapsed)
    , m_avatar(new Avatar(this))
    , m_logout(new ShellIconButton(QStringLiteral("logout"), 20, this)) {
    setObjectName(QStringLiteral("sidebarFooter"));
    keepToastsAbove(this);
    m_logout->setObjectName(QStringLiteral("footerLogoutButton"));
    m_logout->setAccessibleName(QStringLiteral("Logout"));
    connect(m_logout, &QToolButton::clicked, this, [onLogout = std::move(onLogout)] {
        if (onLogout)
            onLogout();
    });
    if (m_session)
        m_session->listen(this, [this] { readUser(); });
    // Needed without a session as well, to fill in the fallback name and its initials.
    readUser();
    setCollapsed(collapsed);
}

void SidebarFooter::readUser() {
    const ShellUser user = m_session ? m_session->user() : ShellUser{};
    m_name = displayName(user.name, user.email);
    m_email = user.email.value_or(QString());
    // The header knows the avatar only as a QWidget, because its class is local to this source
    // file. The cast holds because the constructor creates an Avatar.
    static_cast<Avatar*>(m_avatar)->setInitials(initials(m_name));
    // While collapsed the name is not painted, so the tooltip carries it. It is set here and in
    // setCollapsed(), since either the name or the flag may change.
    m_avatar->setToolTip(m_collapsed ? m_name : QString());
    update();
}

void SidebarFooter::setSignOutEnabled(bool enabled) {
    m_logout->setEnabled(enabled);
}

void SidebarFooter::setCollapsed(bool collapsed) {
    m_collapsed = collapsed;
    m_avatar->setToolTip(collapsed ? m_name : QString());
    m_logout->setToolTip(collapsed ? QStringLiteral("Logout") : QString());
    setFixedHeight(collapsed ? 112 : 72);
    // Called directly because a hidden widget gets its resize event only when it is shown.
    place();
    update();
}

QSize SidebarFooter::sizeHint() const {
    // The heights repeat those fixed in setCollapsed(), so change them together.
    return {m_collapsed ? 72 : 240, m_collapsed ? 112 : 72};
}

void SidebarFooter::resizeEvent(QResizeEvent*) {
    place();
}

void SidebarFooter::place() {
    const QSize button(36, 36);
    if (m_collapsed) {
        m_avatar->move((width() - avatarSize) / 2, 16);
        // The button's top is 16 + 36 + 12 = 64 and it ends at 100, which leaves 12 of the 112
        // pixels below it.
        m_logout->setGeometry((width() - button.width()) / 2, 16 + avatarSize + 12, button.width(),
                              button.height());
        return;
    }
    m_avatar->move(sidePadding, (height() - avatarSize) / 2);
    // The button reaches 6 pixels into the side padding: at a width of 240 it spans 194 to 230.
    m_logout->setGeometry(width() - sidePadding + 6 - button.width(),
                          (height() - button.height()) / 2, button.width(), button.height());
}

void SidebarFooter::paintEvent(QPaintEvent*) {
    if (m_collapsed)
        return;
    const WidgetTheme theme = WidgetTheme::of(this);
    QPainter p(this);
    const int left = sidePadding + avatarSize + 12;
    const int right = m_logout->geometry().left() - 8;
    // The text fills the gap between avatar and button: at a width of 240, from 64 to 186, so 122
    // pixels. In a very narrow footer the difference turns negative and is held at 0.
    const int textWidth = qMax(0, right - left);
    const QFont nameFont = WidgetTheme::font(TextRole::TitleSmall, 600);
    const QFont emailFont = WidgetTheme::font(TextRole::BodySmall);
    const int centre = height() / 2;
    p.setFont(nameFont);
    p.setPen(theme.text);
    // The name stands on the middle line and the e-mail hangs just below it, so the pair stays
    // centred whatever the font heights.
    p.drawText(QRect(left, centre - 20, textWidth, 20), Qt::AlignLeft | Qt::AlignBottom,
               QFontMetrics(nameFont).elidedText(m_name, Qt::ElideRight, textWidth));
    p.setFont(emailFont);
    p.setPen(theme.mutedText);
    p.drawText(QRect(left, centre + 1, textWidth, 18), Qt::AlignLeft | Qt::AlignTop,
               QFontMetrics(emailFont).elidedText(m_email, Qt::ElideRight, textWidth));
}

} // namespace kiv
