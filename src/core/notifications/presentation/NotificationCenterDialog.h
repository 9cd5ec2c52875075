#pragma once

#include "core/notifications/CoreNotification.h"

#include "core/widgets/OverlayDialog.h"

#include <QCoroTask>
#include <QPointer>

#include <functional>

class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace kiv {

namespace state {
class ProviderContainer;
}
class NotificationService;

// The inbox: the entries of the last list delivered, each marked read by a click while unread
// and dismissed with its cross. After an action the inbox is fetched again and polling starts
// anew; the list on show stays until the new one arrives. Service texts are shown as plain text.
// Drawn inside the window over a dim barrier; "Close", Escape or a click beside it closes it.
class NotificationCenterDialog : public OverlayDialog {
    Q_OBJECT
public:
    static inline const QString errorText = QStringLiteral("Unable to load notifications.");
    static inline const QString emptyText = QStringLiteral("You are all caught up.");

    enum class Content { Loading, Error, Empty, List };

    static inline const QString title = QStringLiteral("Notifications");

    // Covers the window that anyWidgetInWindow is in.
    NotificationCenterDialog(state::ProviderContainer& container, QWidget* anyWidgetInWindow);

    Content content() const { return m_content; }
    // The ids of the entries on show, in order.
    QStringList shownIds() const;
    // The local time as "2026-01-31 09:05".
    static QString relativeTime(const QDateTime& time);

    // Runs the request; when it succeeds the inbox is fetched again. A failure changes nothing.
    QCoro::Task<> act(std::function<QCoro::Task<>(const NotificationService&)> request);

private:
    void readInbox();
    void showMessage(const QString& text);
    void showList(const NotificationList& entries);

    state::ProviderContainer& m_container;
    Content m_content = Content::Loading;
    bool m_keepShownList = false;
    QStackedWidget* m_stack;
    QWidget* m_spinner;
    QLabel* m_message;
    QScrollArea* m_scroll;
    QPointer<QWidget> m_list;
    QStringList m_shownIds;
};

} // namespace kiv
