#include "app/AuthShellSession.h"

#include "features/auth/data/AuthNotifier.h"

namespace kiv {

ShellUser AuthShellSession::user() const {
    const AuthState& auth = m_container.read(authProvider);
    return ShellUser{auth.name, auth.email};
}

void AuthShellSession::listen(QObject* context, std::function<void()> changed) const {
    m_container.listen(authProvider, context, [changed = std::move(changed)] { changed(); });
}

// Runs on after the click that started it; nothing of it may reach the event loop.
QCoro::Task<> AuthShellSession::signOut() const {
    state::ProviderContainer& container = m_container;
    try {
        co_await authProvider.notifier(container).logout();
    } catch (const std::exception& e) {
        qWarning("Sign-out failed: %s", e.what());
    }
}

} // namespace kiv
