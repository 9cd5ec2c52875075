/*
 * Fetches the inbox in a loop that lives as long as its notifier. onAttached starts the first
 * fetch, and each success delivers the list and schedules the next through the poll clock, while a
 * failure is delivered as an error and schedules nothing.
 */
#include "core/notifications/NotificationInbox.h"

#include "core/api/ApiException.h"
#include "core/notifications/NotificationService.h"

#include <QPointer>
#include <QTimer>

namespace kiv {

void InboxPollClock::after(std::chrono::milliseconds delay, QObject* context,
                           std::function<void()> callback) const {
    if (schedule)
        schedule(delay, context, std::move(callback));
    else
        QTimer::singleShot(delay, context, std::move(callback));
}

NotificationInboxNotifier::NotificationInboxNotifier(state::Ref& ref, bool hasSession)
    : Notifier(ref, NotificationInbox::loading())
    , m_hasSession(hasSession) {}

void NotificationInboxNotifier::onAttached() {
    if (!m_hasSession) {
        setState(NotificationInbox::data({}));
        return;
    }
    fetch();
}

QCoro::Task<> NotificationInboxNotifier::fetch() {
    // The notifier can be destroyed while the request is pending, so members are touched after the
    // await only once this pointer has been checked.
    QPointer<NotificationInboxNotifier> self(this);
    m_phase = Phase::Fetching;
    const auto service = ref().read(notificationServiceProvider);
    std::optional<QString> failure;
    NotificationList entries;
    try {
        entries = co_await service->inbox();
    } catch (const TransportFailure& e) {
        failure = ApiException::fromHttpError(e).message;
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = QStringLiteral("The notification inbox could not be read.");
    }
    if (!self)
        co_return;
    if (failure) {
        m_phase = Phase::Stopped;
        setState(NotificationInbox::error(*failure));
        co_return;
    }
    // Set before the state is delivered, so a listener that asks isPolling gets the new answer.
    m_phase = Phase::Waiting;
    setState(NotificationInbox::data(std::move(entries)));
    // Delivering the state may run listeners that drop this notifier, hence the second check.
    if (!self)
        co_return;
    const InboxPollClock clock = ref().read(inboxPollClockProvider);
    clock.after(clock.interval, this, [this] { fetch(); });
}

} // namespace kiv
