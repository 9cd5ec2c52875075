#pragma once

#include "core/shell/ShellSession.h"

namespace kiv {

namespace state {
class ProviderContainer;
}

// The shell's view of the sign-in feature: the signed-in user and sign-out.
class AuthShellSession : public ShellSession {
public:
    explicit AuthShellSession(state::ProviderContainer& container)
        : m_container(container) {}

    ShellUser user() const override;
    void listen(QObject* context, std::function<void()> changed) const override;
    QCoro::Task<> signOut() const override;

private:
    state::ProviderContainer& m_container;
};

} // namespace kiv
