#pragma once

#include "InboxTestSupport.h"

#include "app/AuthShellSession.h"
#include "core/shell/ShellTimings.h"
#include "features/auth/data/AuthNotifier.h"

#include <memory>

namespace kiv::testing {

// The sign-in state as a test wants it, without a service.
class FakeAuthNotifier : public AuthNotifier {
public:
    using AuthNotifier::AuthNotifier;
    void set(AuthState state) { setState(std::move(state)); }
};

inline FakeAuthNotifier& fakeAuth(state::ProviderContainer& container) {
    return static_cast<FakeAuthNotifier&>(authProvider.notifier(container));
}

inline void useFakeAuth(state::ProviderContainer& container) {
    container.overrideWith(authProvider, [](state::Ref& ref) -> std::unique_ptr<AuthNotifier> {
        return std::make_unique<FakeAuthNotifier>(ref);
    });
}

// The shell's session over the (fake) sign-in, whose sign-out the test supplies.
class ScriptedShellSession : public AuthShellSession {
public:
    ScriptedShellSession(state::ProviderContainer& container,
                         std::function<QCoro::Task<>()> onSignOut)
        : AuthShellSession(container)
        , m_onSignOut(std::move(onSignOut)) {}
    QCoro::Task<> signOut() const override { return m_onSignOut(); }

private:
    std::function<QCoro::Task<>()> m_onSignOut;
};

inline std::shared_ptr<const ShellSession>
scriptedSession(state::ProviderContainer& container, std::function<QCoro::Task<>()> onSignOut) {
    return std::make_shared<ScriptedShellSession>(container, std::move(onSignOut));
}

// Shell timings whose waits run when the test says; no animations.
inline ShellTimings manualTimings(ManualClock& clock) {
    ShellTimings timings = ShellTimings::instant();
    timings.placeholder = std::chrono::milliseconds(180);
    timings.schedule = clock.schedule();
    return timings;
}

inline void useTimings(state::ProviderContainer& container, ShellTimings timings) {
    container.overrideWith(shellTimingsProvider, [timings](state::Ref&) { return timings; });
}

// The inbox never polls in widget tests unless a test lets it.
inline void quietInbox(state::ProviderContainer& container, ManualClock& clock) {
    useClock(container, clock);
}

} // namespace kiv::testing
