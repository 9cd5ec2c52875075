#pragma once

#include <QPointer>
#include <QToolButton>

namespace kiv {

namespace state {
class ProviderContainer;
}
class NotificationCenterDialog;

// The header's bell: the number of unread entries of the last inbox delivered, on a badge,
// and the inbox dialog on a press. Its first build starts the polling of the inbox.
class NotificationBell : public QToolButton {
    Q_OBJECT
public:
    explicit NotificationBell(state::ProviderContainer& container, QWidget* parent = nullptr);

    // The unread entries of the last list delivered; kept while a fetch runs and after one fails.
    int unreadCount() const { return m_unread; }
    // "" without unread entries, the count up to 99, else "99+".
    QString badgeText() const;
    static QString badgeTextFor(int count);

    NotificationCenterDialog* openDialog() const;
    void openInbox();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void readInbox();
    void retint();

    state::ProviderContainer& m_container;
    int m_unread = 0;
    QPointer<NotificationCenterDialog> m_dialog;
};

} // namespace kiv
