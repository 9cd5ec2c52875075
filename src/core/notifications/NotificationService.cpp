/*
 * Wraps the inbox requests of the API client: one read that filters the answer, and two posts that
 * act on a single entry. Each call is a coroutine, so a refused id or an unreadable answer reaches
 * the caller when it awaits the task.
 */
#include "core/notifications/NotificationService.h"

#include "core/api/PathSegment.h"
#include "core/utils/StrictJson.h"

namespace kiv {

namespace {

// The id "a/b" with the action "read" gives "/api/v1/notifications/a%2Fb/read".
QString entryPath(const QString& id, const char* action) {
    return QStringLiteral("/api/v1/notifications/") +
           pathSegment(id, QStringLiteral("Invalid notification id.")) + QLatin1Char('/') +
           QLatin1String(action);
}

} // namespace

QString NotificationService::inboxPath() {
    return QStringLiteral("/api/v1/notifications/inbox");
}

QString NotificationService::readPath(const QString& id) {
    return entryPath(id, "read");
}

QString NotificationService::dismissPath(const QString& id) {
    return entryPath(id, "dismiss");
}

QCoro::Task<NotificationList> NotificationService::inbox() const {
    // This copy lives in the coroutine frame and keeps the client alive until the answer comes,
    // even if the service object goes first.
    const std::shared_ptr<ApiClient> client = m_client;
    const ApiResponse answer = co_await client->get(inboxPath());
    // An answer with a null body counts as an empty inbox, not as an error.
    if (answer.body.is_null())
        co_return NotificationList{};
    if (!answer.body.is_array())
        throw strictjson::ReadError(QStringLiteral("The notification inbox is not a list."));
    NotificationList entries;
    for (const Json& entry : answer.body) {
        // Parsed before the dismissed check, so one unreadable entry fails the whole inbox, even
        // if it is a dismissed one.
        CoreNotification notification = CoreNotification::fromJson(entry);
        if (!notification.dismissedAt)
            entries.append(std::move(notification));
    }
    co_return entries;
}

QCoro::Task<> NotificationService::markRead(QString id) const {
    const std::shared_ptr<ApiClient> client = m_client;
    co_await client->post(readPath(id));
}

QCoro::Task<> NotificationService::dismiss(QString id) const {
    const std::shared_ptr<ApiClient> client = m_client;
    co_await client->post(dismissPath(id));
}

} // namespace kiv
