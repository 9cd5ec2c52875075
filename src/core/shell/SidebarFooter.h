#pragma once

#include "core/shell/ShellSession.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace kiv {

class ShellIconButton;

// The signed-in user at the foot of the desktop sidebar, with the sign-out button. Follows the
// session for the user's name and e-mail (without a session: the fallback name, no e-mail).
class SidebarFooter : public QWidget {
    Q_OBJECT
public:
    static inline const QString fallbackName = QStringLiteral("Signed-in user");

    SidebarFooter(std::shared_ptr<const ShellSession> session, bool collapsed,
                  std::function<void()> onLogout, QWidget* parent = nullptr);

    // The text shown for the user: the name, else the e-mail's local part, split at dots,
    // underscores, dashes and blanks into capitalised words.
    static QString displayName(const std::optional<QString>& name,
                               const std::optional<QString>& email);
    // The avatar's letters: the first letters of the display name's first two words.
    static QString initials(const QString& displayName);

    void setCollapsed(bool collapsed);
    bool isCollapsed() const { return m_collapsed; }
    void setSignOutEnabled(bool enabled);
    QString shownName() const { return m_name; }
    QString shownEmail() const { return m_email; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void readUser();
    void place();

    std::shared_ptr<const ShellSession> m_session;
    bool m_collapsed;
    QString m_name;
    QString m_email;
    QWidget* m_avatar;
    ShellIconButton* m_logout;
};

} // namespace kiv
