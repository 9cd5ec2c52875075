#pragma once

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace kiv {

// The signed-in user as the shell shows it.
struct ShellUser {
    std::optional<QString> name;
    std::optional<QString> email;
};

// The sign-in as the shell reaches it. The application layer implements it over the sign-in
// feature, which sits above the shell.
class ShellSession {
public:
    virtual ~ShellSession() = default;

    virtual ShellUser user() const = 0;
    // Calls `changed` whenever the user may have changed, for as long as `context` lives.
    virtual void listen(QObject* context, std::function<void()> changed) const = 0;
    // Signs out; the task ends when the sign-out has.
    virtual QCoro::Task<> signOut() const = 0;
};

} // namespace kiv
