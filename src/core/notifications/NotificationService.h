#pragma once

#include "core/api/ApiClientProvider.h"
#include "core/notifications/CoreNotification.h"
#include "core/state/Providers.h"

#include <QCoroTask>

#include <memory>

namespace kiv {

// The user's workspace inbox on the service. Failures reach the caller: a TransportFailure
// for no answer or a refusal, strictjson::ReadError for an answer it cannot read.
class NotificationService {
public:
    explicit NotificationService(std::shared_ptr<ApiClient> client)
        : m_client(std::move(client)) {}

    // The entries not dismissed, in the service's order.
    QCoro::Task<NotificationList> inbox() const;
    QCoro::Task<> markRead(QString id) const;
    QCoro::Task<> dismiss(QString id) const;

    static QString inboxPath();
    // The id is percent-encoded, so it always stays one path segment; an empty id, "." and ".."
    // throw a StateError, as no encoding keeps them one.
    static QString readPath(const QString& id);
    static QString dismissPath(const QString& id);

private:
    std::shared_ptr<ApiClient> m_client;
};

inline const state::Provider<std::shared_ptr<NotificationService>> notificationServiceProvider{
    "notificationService", [](state::Ref& ref) {
        return std::make_shared<NotificationService>(ref.watch(apiClientProvider));
    }};

} // namespace kiv
