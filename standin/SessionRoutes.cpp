/*
 * Keeps the live sessions of a server in memory and answers the endpoints that open, use and end
 * them. A sign-in checks the account against the server's workspace, ends the account's earlier
 * sessions and adds a new entry under a random token. Later requests carry that token, which
 * sessionFor() turns back into the session, and permission questions are then answered from the
 * workspace. Event streams hang on the session's entry, so ending a session through endSession()
 * also ends its streams. The registry is a child object of the server and must exist before of()
 * can find it.
 */
#include "standin/SessionRoutes.h"

#include "standin/RequestScope.h"
#include "standin/StandInReply.h"
#include "standin/StandInServer.h"
#include "standin/StandInStream.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QTimer>

namespace kiv::standin {

namespace {

// The refusal text of the offline authorization endpoint spells this limit out as 120, so the two
// must change together.
constexpr int kMaxOfflineMinutes = 120;

// The buffer's 32 bytes are filled as eight 32-bit words from the system generator, so its size
// must stay a multiple of four. Hex doubles the length: "sat_" gives a token of 4 + 64 = 68
// characters.
QString randomToken(const char* prefix) {
    QByteArray bytes(32, '\0');
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(bytes.data()),
                                         reinterpret_cast<quint32*>(bytes.data() + bytes.size()));
    return QString::fromLatin1(prefix) + QString::fromLatin1(bytes.toHex());
}

// An absent key, a null or a value of another type counts as false. Callers that must refuse a
// wrong type have to check it themselves first, as the sign-in does.
bool flagAt(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_boolean() && it->get<bool>();
}

// The result points into the workspace, so a caller can change the user in place. It must not be
// kept across a change to the users array.
Json* userById(Json& workspace, const QString& userId) {
    for (Json& user : workspace["users"]) {
        if (stringOr(user, "id") == userId)
            return &user;
    }
    return nullptr;
}

const Json* storeById(const Json& workspace, const QString& storeId) {
    const auto stores = workspace.find("stores");
    if (stores == workspace.end())
        return nullptr;
    for (const Json& store : *stores) {
        if (stringOr(store, "id") == storeId)
            return &store;
    }
    return nullptr;
}

// Stores carry only a company id, so the tenant of a store is found through its company. An
// unknown company gives an empty string.
QString tenantOfCompany(const Json& workspace, const QString& companyId) {
    const auto companies = workspace.find("companies");
    if (companies == workspace.end())
        return {};
    for (const Json& company : *companies) {
        if (stringOr(company, "id") == companyId)
            return stringOr(company, "tenant_id");
    }
    return {};
}

// Whether the user holds permission in that store of that company.
bool holdsPermission(const Json& workspace, const Json& user, const QString& permission,
                     const QString& companyId, const QString& storeId) {
    // The store must belong to the named company before any grant counts. If S1 belongs to C1,
    // asking for S1 with C2 is refused even when the user holds the permission in S1.
    const Json* store = storeById(workspace, storeId);
    if (!store || stringOr(*store, "company_id") != companyId)
        return false;
    const auto grants = user.find("store_permissions");
    if (grants == user.end())
        return false;
    // The search goes on after a grant for the store that lacks the permission, so several grants
    // for one store add up.
    for (const Json& grant : *grants) {
        if (stringOr(grant, "store_id") != storeId)
            continue;
        const auto permissions = grant.find("permissions");
        if (permissions == grant.end())
            continue;
        for (const Json& held : *permissions) {
            if (held.is_string() && QString::fromStdString(held.get<std::string>()) == permission)
                return true;
        }
    }
    return false;
}

} // namespace

// Being a child of the server ties the registry's lifetime to it, and the object name is what of()
// searches by. The name here and the one in of() must stay equal.
StandInSessions::StandInSessions(StandInServer& server)
    : QObject(&server) {
    setObjectName(QStringLiteral("StandInSessions"));
}

// Gives null until registerSessionRoutes() has run for this server.
StandInSessions* StandInSessions::of(StandInServer& server) {
    return server.findChild<StandInSessions*>(QStringLiteral("StandInSessions"),
                                              Qt::FindDirectChildrenOnly);
}

// The scheme must be spelled exactly "Bearer " with its space; those are the seven characters cut
// off before the comparison. The pointer leads into m_sessions, so it holds only until a session
// is opened or ended. Copy what is needed before either happens.
const StandInSessions::Session* StandInSessions::sessionFor(const StandInRequest& request) const {
    const QByteArray authorization = request.header("Authorization");
    if (!authorization.startsWith("Bearer "))
        return nullptr;
    const QString token = QString::fromUtf8(authorization.mid(7));
    for (const Entry& entry : m_sessions) {
        if (entry.session.token == token)
            return &entry.session;
    }
    return nullptr;
}

// Gives copies, which stay usable after sessions are opened or ended.
QList<StandInSessions::Session> StandInSessions::liveSessions() const {
    QList<Session> out;
    for (const Entry& entry : m_sessions)
        out.append(entry.session);
    return out;
}

int StandInSessions::revokeSessionsOf(const QString& email) {
    // The tokens are collected first because endSession() removes entries from m_sessions, which
    // must not happen while that list is being walked.
    QStringList tokens;
    for (const Entry& entry : m_sessions) {
        if (entry.session.email == email)
            tokens.append(entry.session.token);
    }
    for (const QString& token : tokens)
        endSession(token, true);
    return int(tokens.size());
}

// Does not look for other sessions of the account. The single-session rule holds because the
// sign-in revokes those before it calls this.
QString StandInSessions::openSession(const QString& userId, const QString& tenantId,
                                     const QString& email, const QString& deviceId) {
    const QString token = randomToken("sat_");
    m_sessions.append(Entry{{token, userId, tenantId, email, deviceId}, {}});
    return token;
}

void StandInSessions::endSession(const QString& token, bool announce) {
    for (qsizetype i = 0; i < m_sessions.size(); ++i) {
        if (m_sessions[i].session.token != token)
            continue;
        // The stream list is copied because removing the entry destroys it. The entry goes first,
        // so the token is already dead when the streams are told and ended. The token argument may
        // refer to the removed entry itself, as it does on sign-out, so it must not be read after
        // the removal.
        const QList<QPointer<StandInStream>> streams = m_sessions[i].streams;
        m_sessions.removeAt(i);
        for (const QPointer<StandInStream>& stream : streams) {
            // A stream that was deleted meanwhile, for instance after its client left, reads as
            // null here.
            if (!stream)
                continue;
            if (announce)
                stream->writeLine("event: session.revoked");
            stream->end();
        }
        return;
    }
}

// Looks the session up again by token, since it may have ended after the request was accepted.
void StandInSessions::attachStream(const QString& token, StandInStream* stream) {
    for (Entry& entry : m_sessions) {
        if (entry.session.token != token)
            continue;
        // Clears pointers to deleted streams on each attach, so a client that reconnects often
        // does not make the list grow without end.
        entry.streams.removeAll(nullptr);
        entry.streams.append(stream);
        // The timer is a child of the stream and is deleted with it, so the callback cannot
        // outlive the stream it writes to. The interval is read once here: a later
        // setKeepAliveInterval() affects only streams attached after it.
        auto* keepAlive = new QTimer(stream);
        connect(keepAlive, &QTimer::timeout, stream,
                [stream] { stream->writeLine(": keep-alive"); });
        keepAlive->start(m_keepAliveMs);
        return;
    }
    stream->end(); // the session ended while the stream was being opened
}

// On a tenant mismatch the session pointer is already set, so callers must go by the returned
// refusal and not by the pointer. A server without a registry is treated like a request without a
// session.
std::optional<StandInReply> sessionRefusal(StandInServer& server, const StandInRequest& request,
                                           const StandInSessions::Session** session) {
    const StandInSessions* sessions = StandInSessions::of(server);
    *session = sessions ? sessions->sessionFor(request) : nullptr;
    if (!*session)
        return unauthorized();
    if (QString::fromUtf8(request.header("X-Tenant-Id")) != (*session)->tenantId)
        return StandInReply::error(
            403, QStringLiteral("TENANT_MISMATCH"),
            QStringLiteral("The workspace header does not match the session."));
    return std::nullopt;
}

void registerSessionRoutes(StandInServer& server) {
    // The server owns the registry, and the handlers below hold plain pointers to both. They may
    // therefore run only while the server exists.
    auto* sessions = new StandInSessions(server);
    StandInServer* srv = &server;

    // Checks the bearer token and the tenant header; fills session or gives the refusal.
    const auto signedIn =
        [srv](const StandInRequest& request,
              const StandInSessions::Session** session) -> std::optional<StandInReply> {
        return sessionRefusal(*srv, request, session);
    };

    // The checks run in a fixed order: body, credentials, second factor, then sessions elsewhere.
    // Sessions, the user's flag and the used recovery codes change only after the last check, so a
    // refused sign-in leaves all three as they were.
    server.route(
        QStringLiteral("POST"), QStringLiteral("/api/v1/auth/login"),
        [srv, sessions](const StandInRequest& request) {
            const std::optional<Json> body = request.json();
            if (!body || !body->is_object())
                return validationError(QStringLiteral("The body must be a JSON object."));
            const auto email = stringAt(*body, "email");
            const auto password = stringAt(*body, "password");
            const auto deviceId = stringAt(*body, "device_id");
            if (!email || !password || !deviceId || deviceId->isEmpty())
                return validationError(
                    QStringLiteral("email, password and device_id are required."));
            // Checked apart from flagAt(), which would read a wrong type such as "yes" as false
            // and turn a malformed request into an ordinary sign-in without takeover.
            const auto takeOverIt = body->find("take_over_existing_session");
            if (takeOverIt != body->end() && !takeOverIt->is_boolean())
                return validationError(
                    QStringLiteral("take_over_existing_session must be a boolean."));
            const bool takeOver = flagAt(*body, "take_over_existing_session");

            Json& workspace = srv->state().workspace();
            const Json* found = srv->state().findUserByEmail(*email);
            const QString userId = found ? stringOr(*found, "id") : QString();
            // An unknown email and a wrong password get the same answer, so the reply does not
            // tell whether the account exists. The order of the test also keeps passwordMatches()
            // from being asked about a user that was not found.
            if (!found || !srv->state().passwordMatches(userId, *password))
                return StandInReply::error(401, QStringLiteral("INVALID_CREDENTIALS"),
                                           QStringLiteral("The email or password is incorrect."));
            // The record is fetched again as a changeable one because its active_session_elsewhere
            // flag is cleared further down.
            Json& user = *userById(workspace, userId);

            QString recoveryCodeUsed;
            if (flagAt(user, "mfa_required")) {
                const QString code = stringOr(*body, "mfa_code");
                if (code.isEmpty())
                    return StandInReply::error(
                        401, QStringLiteral("MFA_REQUIRED"),
                        QStringLiteral("Enter the code from your authenticator app."));
                if (StandInSessions::recoveryCodes.contains(code)) {
                    // The recovery codes and the list of used ones belong to the whole registry,
                    // not to one user. A code spent by one account is therefore refused for
                    // another as well. The authenticator code is not recorded and can be repeated.
                    if (sessions->m_usedRecoveryCodes.contains(code))
                        return StandInReply::error(
                            401, QStringLiteral("MFA_CODE_REPLAYED"),
                            QStringLiteral("This code has already been used."));
                    // Only remembered here and marked as used after the session check. A client
                    // that gets 409 can thus repeat the sign-in with takeover and the same
                    // recovery code.
                    recoveryCodeUsed = code;
                } else if (code != StandInSessions::authenticatorCode) {
                    return StandInReply::error(401, QStringLiteral("MFA_CODE_INVALID"),
                                               QStringLiteral("The code is not valid. Try again."));
                }
            }

            // An account counts as active elsewhere through the flag in its record or through a
            // live session on another device. With a session on device A, a new sign-in from A
            // passes without takeover, while one from B gets 409 unless it takes over. In both
            // successful cases the old session ends.
            bool activeElsewhere = flagAt(user, "active_session_elsewhere");
            for (const StandInSessions::Session& live : sessions->liveSessions())
                activeElsewhere =
                    activeElsewhere || (live.userId == userId && live.deviceId != *deviceId);
            if (activeElsewhere && !takeOver)
                return StandInReply::error(
                    409, QStringLiteral("CONCURRENT_LOGIN_DENIED"),
                    QStringLiteral("This account is already signed in in another application."));

            // One session per account: the new one ends every other, telling their streams.
            sessions->revokeSessionsOf(*email);
            // Left set, the flag would make the next sign-in without takeover fail with 409
            // although no other session exists.
            user["active_session_elsewhere"] = false;
            if (!recoveryCodeUsed.isEmpty())
                sessions->m_usedRecoveryCodes.append(recoveryCodeUsed);
            const QString tenantId = stringOr(workspace["tenant"], "id");
            const QString token = sessions->openSession(userId, tenantId, *email, *deviceId);
            // The lifetime is only reported to the client; sessionFor() does not compare a
            // session's age with it.
            return StandInReply::json({{"access_token", token.toStdString()},
                                       {"token_type", "Bearer"},
                                       {"user_id", userId.toStdString()},
                                       {"tenant_id", tenantId.toStdString()},
                                       {"expires_in", 3600}});
        });

    server.route(QStringLiteral("POST"), QStringLiteral("/api/v1/auth/logout"),
                 [sessions](const StandInRequest& request) {
                     const StandInSessions::Session* session = sessions->sessionFor(request);
                     if (!session)
                         return unauthorized();
                     // Signing out is the client's own act, so its event streams end without the
                     // "session.revoked" line.
                     sessions->endSession(session->token, false);
                     return StandInReply::noContent();
                 });

    server.route(QStringLiteral("GET"), QStringLiteral("/api/v1/auth/events"),
                 [sessions, signedIn](const StandInRequest& request) {
                     const StandInSessions::Session* session = nullptr;
                     if (auto refusal = signedIn(request, &session))
                         return *refusal;
                     // The stream is set up in a later callback, so the token is captured by
                     // value. A captured session pointer could be stale by then.
                     return StandInReply::stream(
                         "text/event-stream",
                         [sessions, token = session->token](StandInStream* stream) {
                             sessions->attachStream(token, stream);
                         });
                 });

    server.route(QStringLiteral("GET"), QStringLiteral("/api/v1/stores"),
                 [srv, signedIn](const StandInRequest& request) {
                     const StandInSessions::Session* session = nullptr;
                     if (auto refusal = signedIn(request, &session))
                         return *refusal;
                     const Json& workspace = srv->state().workspace();
                     Json stores = Json::array();
                     for (const Json& store : workspace["stores"]) {
                         if (tenantOfCompany(workspace, stringOr(store, "company_id")) ==
                             session->tenantId)
                             stores.push_back(store);
                     }
                     return StandInReply::json(stores);
                 });

    server.route(QStringLiteral("POST"), QStringLiteral("/api/v1/authorization/check"),
                 [srv, signedIn](const StandInRequest& request) {
                     const StandInSessions::Session* session = nullptr;
                     if (auto refusal = signedIn(request, &session))
                         return *refusal;
                     const std::optional<Json> body = request.json();
                     if (!body || !body->is_object())
                         return validationError(QStringLiteral("The body must be a JSON object."));
                     const auto permission = stringAt(*body, "permission");
                     const auto moduleKey = stringAt(*body, "module_key");
                     const auto companyId = stringAt(*body, "company_id");
                     const auto storeId = stringAt(*body, "store_id");
                     if (!permission || !moduleKey || !companyId || !storeId)
                         return validationError(QStringLiteral(
                             "permission, module_key, company_id and store_id are required."));
                     Json& workspace = srv->state().workspace();
                     const Json* user = userById(workspace, session->userId);
                     // A denial is a normal answer with "allowed" false, not an error status. A
                     // missing user, a module key other than "kiv" and a store outside the company
                     // all end up there.
                     const bool allowed =
                         user && *moduleKey == QLatin1String("kiv") &&
                         holdsPermission(workspace, *user, *permission, *companyId, *storeId);
                     return StandInReply::json({{"allowed", allowed}});
                 });

    server.route(
        QStringLiteral("POST"), QStringLiteral("/api/v1/kiv/offline-authorization"),
        [srv, signedIn](const StandInRequest& request) {
            const StandInSessions::Session* session = nullptr;
            if (auto refusal = signedIn(request, &session))
                return *refusal;
            const QString companyId = QString::fromUtf8(request.header("X-Company-Id"));
            const QString storeId = QString::fromUtf8(request.header("X-Store-Id"));
            if (companyId.isEmpty() || storeId.isEmpty())
                return StandInReply::error(400, QStringLiteral("STORE_SCOPE_REQUIRED"),
                                           QStringLiteral("Choose a store first."));
            const std::optional<Json> body = request.json();
            if (!body || !body->is_object())
                return validationError(QStringLiteral("The body must be a JSON object."));
            const auto minutes = body->find("requested_minutes");
            if (minutes == body->end() || !minutes->is_number_integer() ||
                minutes->get<int>() < 1 || minutes->get<int>() > kMaxOfflineMinutes)
                return validationError(
                    QStringLiteral("requested_minutes must be a whole number from 1 to 120."));
            // Ties the grant to the device that signed in: a request naming another device is
            // refused even with a valid token.
            if (stringOr(*body, "device_id") != session->deviceId)
                return StandInReply::error(
                    403, QStringLiteral("DEVICE_MISMATCH"),
                    QStringLiteral("The device does not match the session."));
            Json& workspace = srv->state().workspace();
            const Json* user = userById(workspace, session->userId);
            if (!user || !holdsPermission(workspace, *user, QStringLiteral("inventory.read"),
                                          companyId, storeId))
                return StandInReply::error(403, QStringLiteral("STORE_ACCESS_DENIED"),
                                           QStringLiteral("You have no access to this store."));
            // The expiry is in Unix seconds. A request for 30 minutes adds 30 * 60 = 1800 to the
            // current time, and the limit of 120 minutes adds 7200.
            const qint64 expiresAt =
                QDateTime::currentSecsSinceEpoch() + qint64(minutes->get<int>()) * 60;
            const std::string grant = randomToken("ofa_").toStdString();
            // Kept for the offline replay, which checks what the grant was issued for.
            workspace["offline_authorizations"].push_back(
                Json{{"offline_authorization", grant},
                     {"user_id", session->userId.toStdString()},
                     {"tenant_id", session->tenantId.toStdString()},
                     {"company_id", companyId.toStdString()},
                     {"store_id", storeId.toStdString()},
                     {"device_id", session->deviceId.toStdString()},
                     {"expires_at", expiresAt}});
            return StandInReply::json({{"offline_authorization", grant},
                                       {"expires_at", expiresAt},
                                       {"store_id", storeId.toStdString()},
                                       {"device_id", session->deviceId.toStdString()}});
        });

    server.route(QStringLiteral("POST"), QStringLiteral("/__standin/sessions/revoke"),
                 [sessions](const StandInRequest& request) {
                     const std::optional<Json> body = request.json();
                     const auto email =
                         body && body->is_object() ? stringAt(*body, "email") : std::nullopt;
                     if (!email)
                         return validationError(QStringLiteral("email is required."));
                     // An email without live sessions is not an error and gives "revoked" as 0.
                     return StandInReply::json({{"revoked", sessions->revokeSessionsOf(*email)}});
                 });
}

} // namespace kiv::standin
