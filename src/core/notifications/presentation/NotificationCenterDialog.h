#pragma once

#include "core/notifications/CoreNotification.h"

#include <QCoroTask>
#include <QDialog>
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
class NotificationCenterDialog : public QDialog {
    Q_OBJECT
public:
    static inline const QString errorText = QStringLiteral("Unable to load notifications.");
    static inline const QString emptyText = QStringLiteral("You are all caught up.");

    enum class Content { Loading, Error, Empty, List };

    explicit NotificationCenterDialog(state::ProviderContainer& container,
                                      QWidget* parent = nullptr);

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
