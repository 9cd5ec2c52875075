#pragma once

#include "core/api/ApiSession.h"
#include "core/notifications/CoreNotification.h"
#include "core/state/Providers.h"

#include <QCoroTask>
#include <QObject>

#include <chrono>
#include <functional>

namespace kiv {

using NotificationInbox = state::AsyncValue<NotificationList>;

// The wait between two fetches of the inbox. Tests put a clock of their own in its place.
struct InboxPollClock {
    using Schedule = std::function<void(std::chrono::milliseconds delay, QObject* context,
                                        std::function<void()> callback)>;

    std::chrono::milliseconds interval{30'000};
    // Runs callback once after delay unless context is gone by then; a timer when empty.
    Schedule schedule = {};

    void after(std::chrono::milliseconds delay, QObject* context,
               std::function<void()> callback) const;
};

inline const state::Provider<InboxPollClock> inboxPollClockProvider{
    "inboxPollClock", [](state::Ref&) { return InboxPollClock{}; }};

// Polls the inbox while a session exists: fetch, deliver, wait, again. A failed fetch holds
// the failure and ends the polling; only a new notifier (a session change, or an invalidation
// after an action in the inbox dialog) fetches again. Without a session it holds the empty list.
class NotificationInboxNotifier : public state::Notifier<NotificationInbox> {
public:
    NotificationInboxNotifier(state::Ref& ref, bool hasSession);

    void onAttached() override;

    // A fetch is running or the next one is scheduled.
    bool isPolling() const { return m_phase != Phase::Stopped; }

private:
    enum class Phase { Fetching, Waiting, Stopped };

    QCoro::Task<> fetch();

    bool m_hasSession;
    Phase m_phase = Phase::Stopped;
};

// Rebuilt (a new notifier, the old polling dropped) on every replacement of the session.
inline const state::NotifierProvider<NotificationInboxNotifier> notificationInboxProvider{
    "notificationInbox",
    state::NotifierProvider<NotificationInboxNotifier>::Factory([](state::Ref& ref) {
        const bool hasSession = ref.watch(apiSessionProvider).has_value();
        return std::make_unique<NotificationInboxNotifier>(ref, hasSession);
    })};

} // namespace kiv
