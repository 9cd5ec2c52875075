#pragma once

#include "core/api/CancellationHandle.h"
#include "core/state/Providers.h"
#include "features/auth/domain/AuthState.h"

#include <QCoroTask>

#include <memory>
#include <optional>

namespace kiv {

// Owns the sign-in state and everything that starts or ends a session: the sign-in sequence,
// the session-event stream through which the service revokes a session, sign-out, and the
// fall-back to signed out when the session is lost (status 401 on any request).
class AuthNotifier : public state::Notifier<AuthState> {
public:
    static inline const QString noStoreMessage = QStringLiteral(
        "You do not have access to an active store in this workspace. Ask a workspace "
        "administrator to grant KIV store access.");
    static inline const QString invalidLoginResponseMessage =
        QStringLiteral("Core QEL returned an invalid login response.");
    static inline const QString takeoverNeedsCredentialsMessage =
        QStringLiteral("Enter your email and password again to switch sessions.");
    static inline const QString remoteSignOutMessage = QStringLiteral(
        "You were signed out because this account was used to sign in on another device.");

    explicit AuthNotifier(state::Ref& ref);
    ~AuthNotifier() override;

    // Signs in; yields true when signed in. Never throws: a refusal or failure ends in one of
    // the signed-out states with its message.
    QCoro::Task<bool> login(QString email, QString password,
                            std::optional<QString> code = std::nullopt,
                            bool takeOverExistingSession = false);
    // Repeats the refused sign-in, taking over the session active elsewhere.
    QCoro::Task<bool> takeOverSession();
    void cancelTakeover();
    // Ends the session on the service (an unreachable service is ignored) and locally.
    QCoro::Task<> logout();

    // Marks the user signed in without any session, for tests of screens behind the sign-in.
    void signInForTesting();

private:
    struct RememberedSignIn {
        QString email;
        QString password;
        std::optional<QString> code;
    };

    QCoro::Task<> startSessionEvents();
    void stopSessionEvents(const QString& reason);
    void handleRemoteLogout();
    QCoro::Task<> revokeRejectedSession();
    void clearPendingTakeover();
    void clearLocalSession();
    // The access token of the session of the moment; none while signed out.
    std::optional<QString> currentToken();
    QCoro::Task<> clearContinuityCache();
    void sessionReplaced();

    std::optional<RememberedSignIn> m_remembered;
    std::shared_ptr<CancellationHandle> m_sessionEvents;
    bool m_hadSession = false;
};

inline const state::NotifierProvider<AuthNotifier> authProvider{"auth"};

} // namespace kiv
