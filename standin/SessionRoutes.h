#pragma once

#include "standin/StandInReply.h"
#include "standin/StandInRequest.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

namespace kiv::standin {

class StandInServer;
class StandInStream;

// The session area: sign-in with password and, for accounts that ask for one, an
// authenticator or recovery code; the single-session rule (an account active elsewhere is
// refused with "CONCURRENT_LOGIN_DENIED" unless the sign-in takes the session over, which
// revokes the other one); the session-event stream; sign-out; the store list, the permission
// check and the offline authorization.
//
//   POST "/api/v1/auth/login"               {"access_token", "token_type", "user_id", "tenant_id"}
//   POST "/api/v1/auth/logout"              204
//   GET  "/api/v1/auth/events"              text/event-stream; ": keep-alive" lines, and
//                                           "event: session.revoked" before it ends on revocation
//   GET  "/api/v1/stores"                   the tenant's stores, inactive ones included
//   POST "/api/v1/authorization/check"      {"allowed": bool}
//   POST "/api/v1/kiv/offline-authorization" {"offline_authorization", "expires_at"}
//   POST "/__standin/sessions/revoke"       {"email"}: revokes that account's sessions
//
// Every endpoint but the sign-in needs "Authorization: Bearer <token>" of a live session
// (401 "UNAUTHORIZED" otherwise) and "X-Tenant-Id" of its tenant (403 "TENANT_MISMATCH").
class StandInSessions : public QObject {
    Q_OBJECT
public:
    // The code the authenticator account accepts, and its recovery codes (each good once).
    static inline const QString authenticatorCode = QStringLiteral("246810");
    static inline const QStringList recoveryCodes = {QStringLiteral("RCV-7Q2M-4K9D"),
                                                     QStringLiteral("RCV-3H8P-6W1T")};

    struct Session {
        QString token;
        QString userId;
        QString tenantId;
        QString email;
        QString deviceId;
    };

    explicit StandInSessions(StandInServer& server);

    // The registry of a server (created by its session routes).
    static StandInSessions* of(StandInServer& server);

    // The live session a request's bearer token names; none when missing, unknown or ended.
    const Session* sessionFor(const StandInRequest& request) const;
    QList<Session> liveSessions() const;

    // Ends the account's sessions: their tokens answer 401 from now on and their event
    // streams get "event: session.revoked" and end. Gives how many sessions ended.
    int revokeSessionsOf(const QString& email);

    // The gap between two keep-alive lines of an event stream.
    void setKeepAliveInterval(int milliseconds) { m_keepAliveMs = milliseconds; }
    int keepAliveInterval() const { return m_keepAliveMs; }

private:
    friend void registerSessionRoutes(StandInServer& server);

    // The live session of a request whose "X-Tenant-Id" names the session's tenant, into session;
    // otherwise the refusal to answer with: 401 "UNAUTHORIZED" without a live session, 403
    // "TENANT_MISMATCH" for another tenant.
    std::optional<StandInReply> sessionRefusal(StandInServer& server, const StandInRequest& request,
                                               const StandInSessions::Session** session);

    QString openSession(const QString& userId, const QString& tenantId, const QString& email,
                        const QString& deviceId);
    void endSession(const QString& token, bool announce);
    void attachStream(const QString& token, StandInStream* stream);

    struct Entry {
        Session session;
        QList<QPointer<StandInStream>> streams;
    };
    QList<Entry> m_sessions;
    QStringList m_usedRecoveryCodes;
    int m_keepAliveMs = 5000;
};

void registerSessionRoutes(StandInServer& server);

// The live session of a request whose "X-Tenant-Id" names the session's tenant, into session;
// otherwise the refusal to answer with: 401 "UNAUTHORIZED" without a live session, 403
// "TENANT_MISMATCH" for another tenant.
std::optional<StandInReply> sessionRefusal(StandInServer& server, const StandInRequest& request,
                                           const StandInSessions::Session** session);

} // namespace kiv::standin
