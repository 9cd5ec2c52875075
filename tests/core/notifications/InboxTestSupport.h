#pragma once

#include "StandInFixture.h"

#include "core/api/ApiSession.h"
#include "core/notifications/NotificationInbox.h"

#include <QPointer>

#include <memory>

namespace kiv::testing {

// Stands in for the timers of a schedule: records each wait and runs it when the test says.
class ManualClock {
public:
    struct Wait {
        std::chrono::milliseconds delay;
        QPointer<QObject> context;
        std::function<void()> callback;
    };

    std::function<void(std::chrono::milliseconds, QObject*, std::function<void()>)> schedule() {
        return [waits = m_waits](std::chrono::milliseconds delay, QObject* context,
                                 std::function<void()> callback) {
            waits->append({delay, context, std::move(callback)});
        };
    }

    // Waits whose owner still lives.
    int pending() const {
        int alive = 0;
        for (const Wait& wait : *m_waits)
            alive += wait.context ? 1 : 0;
        return alive;
    }
    std::chrono::milliseconds lastDelay() const { return m_waits->last().delay; }

    // Ends the oldest wait; false when there was none (its owner gone counts as none run).
    bool fireNext() {
        while (!m_waits->isEmpty()) {
            Wait wait = m_waits->takeFirst();
            if (wait.context) {
                wait.callback();
                return true;
            }
        }
        return false;
    }

private:
    std::shared_ptr<QList<Wait>> m_waits = std::make_shared<QList<Wait>>();
};

inline void useClock(state::ProviderContainer& container, ManualClock& clock) {
    container.overrideWith(inboxPollClockProvider, [schedule = clock.schedule()](state::Ref&) {
        return InboxPollClock{.schedule = schedule};
    });
}

// Signs the demo account in on the stand-in and sets the session, without any store.
inline bool signInOnStandIn(StandInFixture& f,
                            const QString& email = QStringLiteral("demo@kiv.test")) {
    Json body = Json::object();
    body["email"] = toStd(email);
    body["password"] = toStd(standInPassword);
    body["device_id"] = "test-host";
    const ApiResponse answer =
        runToEnd(f.client()->post(QStringLiteral("/api/v1/auth/login"), body));
    if (!answer.body.is_object())
        return false;
    apiSessionProvider.set(
        f.container,
        ApiSession{.accessToken = toQString(answer.body["access_token"].get<std::string>()),
                   .userId = toQString(answer.body["user_id"].get<std::string>()),
                   .tenantId = toQString(answer.body["tenant_id"].get<std::string>()),
                   .deviceId = QStringLiteral("test-host")});
    return true;
}

inline int inboxFetches(const StandInFixture& f) {
    return int(f.requestsTo(QStringLiteral("/api/v1/notifications/inbox")).size());
}

} // namespace kiv::testing
