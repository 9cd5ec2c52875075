#pragma once

#include "InboxTestSupport.h"

#include "core/shell/ShellTimings.h"
#include "features/auth/data/AuthNotifier.h"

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
