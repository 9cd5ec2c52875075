/*
 * Signs a user in and out with coroutines over the API client and keeps the shared session and the
 * AuthState in step. login stores the session in stages (tokens, then store, then offline grant),
 * announces the user as signed in and starts a listener that runs until its stream ends, is
 * cancelled or reports a revocation. A coroutine that uses the notifier after a co_await holds a
 * QPointer and checks it first, because the notifier may be destroyed meanwhile. Separately, a
 * listener on apiSessionProvider turns a session that disappears into a signed-out state.
 */
#include "features/auth/data/AuthNotifier.h"

#include "core/offline/ContinuityNotifier.h"

#include "core/api/ApiClientProvider.h"
#include "core/api/ApiException.h"
#include "core/api/ApiSession.h"
#include "core/api/OfflineAuthorization.h"
#include "core/api/StoreDiscovery.h"
#include "core/api/StoreScope.h"
#include "core/config/AppConfig.h"
#include "core/utils/StrictJson.h"
#include "features/auth/data/LineSplitter.h"

#include <QPointer>
#include <QSysInfo>

namespace kiv {

namespace {

const QString loginPath = QStringLiteral("/api/v1/auth/login");
const QString logoutPath = QStringLiteral("/api/v1/auth/logout");
const QString eventsPath = QStringLiteral("/api/v1/auth/events");
const QString revokedLine = QStringLiteral("event: session.revoked");
const QString concurrentLoginDenied = QStringLiteral("CONCURRENT_LOGIN_DENIED");
const QString eventsStoppedReason = QStringLiteral("Session event listener stopped");
const QString disposedReason = QStringLiteral("Auth provider disposed");

Json loginBody(const QString& email, const QString& password, const std::optional<QString>& code,
               const QString& deviceId, bool takeOverExistingSession) {
    Json body = Json::object();
    body["email"] = toStd(email);
    body["password"] = toStd(password);
    // A blank code is left out of the body altogether; " 123 " is sent as "123".
    if (code && !code->trimmed().isEmpty())
        body["mfa_code"] = toStd(code->trimmed());
    body["device_id"] = toStd(deviceId);
    body["device_label"] = "windows desktop";
    body["client_type"] = "kiv_desktop";
    body["take_over_existing_session"] = takeOverExistingSession;
    return body;
}

// The part before the first '@': "ann@shop" gives "ann", and a text without '@' comes back whole.
QString nameOf(const QString& email) {
    const qsizetype at = email.indexOf(QLatin1Char('@'));
    return at < 0 ? email : email.left(at);
}

// Reads the session afresh after a wait, so a stage of login builds on what is stored now and not
// on an old copy. It may have been cleared during that wait; the StateError then ends in login's
// catch-all.
ApiSession currentSession(state::ProviderContainer& container) {
    const auto& session = container.read(apiSessionProvider);
    if (!session)
        throw StateError(QStringLiteral("The session ended during sign-in."));
    return *session;
}

} // namespace

AuthNotifier::AuthNotifier(state::Ref& ref)
    : Notifier(ref, AuthState::signedOut()) {
    // Starting from the present value lets sessionReplaced tell a session that was lost from one
    // that was never there.
    m_hadSession = ref.read(apiSessionProvider).has_value();
    ref.listen(apiSessionProvider, [this] { sessionReplaced(); });
}

AuthNotifier::~AuthNotifier() {
    clearPendingTakeover();
    // Wakes the event listener through its handle, which also tells the coroutine to stop without
    // touching this object.
    if (m_sessionEvents)
        m_sessionEvents->cancel(disposedReason);
}

// The arguments are taken by value because the coroutine goes on using them after its caller's own
// strings may be gone.
QCoro::Task<bool> AuthNotifier::login(QString email, QString password, std::optional<QString> code,
                                      bool takeOverExistingSession) {
    QPointer<AuthNotifier> self(this);
    // The stream of an earlier session must not act while this sign-in runs.
    stopSessionEvents(eventsStoppedReason);
    // A takeover repeats the remembered details, so only a fresh attempt replaces them.
    if (!takeOverExistingSession)
        m_remembered = RememberedSignIn{email, password, code};
    // Besides showing progress, isLoading tells a logout that finishes late that a sign-in is
    // running, even before there is a token.
    setState(state().copyWith({.isLoading = true, .mfaRequired = false, .clearError = true}));

    const QString normalisedEmail = email.trimmed().toLower();
    const QString deviceId = QSysInfo::machineHostName();
    state::ProviderContainer& container = ref().container();
    const auto client = container.read(apiClientProvider);
    try {
        const ApiResponse answer =
            co_await client->post(loginPath, loginBody(normalisedEmail, password, code, deviceId,
                                                       takeOverExistingSession));
        if (!self)
            co_return false;
        apiSessionProvider.set(
            container,
            ApiSession{.accessToken = strictjson::requireText(answer.body, "access_token"),
                       .userId = strictjson::requireText(answer.body, "user_id"),
                       .tenantId = strictjson::requireText(answer.body, "tenant_id"),
                       .deviceId = deviceId});

        const QList<StoreScope> stores = co_await discoverStoreScopes(client);
        if (!self)
            co_return false;
        // Without a store the sign-in is refused although the service accepted it, so the new
        // session is revoked there too. The lines below rely on this check when they take
        // stores.first().
        if (stores.isEmpty()) {
            co_await revokeRejectedSession();
            if (!self)
                co_return false;
            setState(AuthState::signedOut(noStoreMessage));
            co_return false;
        }
        availableStoreScopesProvider.set(container, stores);
        apiSessionProvider.set(
            container, currentSession(container).copyWith(
                           {.companyId = stores.first().companyId, .storeId = stores.first().id}));

        const OfflineAuthorization grant = co_await requestOfflineAuthorization(client, deviceId);
        if (!self)
            co_return false;
        apiSessionProvider.set(container, currentSession(container).copyWith(
                                              {.offlineAuthorization = grant.grant,
                                               .offlineAuthorizationExpiresAt = grant.expiresAt}));

        // Announced only once the session has its store and offline grant, so nothing that waits
        // for isAuthenticated meets a half-filled session.
        setState(AuthState{
            .isAuthenticated = true, .email = normalisedEmail, .name = nameOf(normalisedEmail)});
        clearPendingTakeover();
        // Not awaited: a QCoro task starts at once and runs on after its Task object is dropped,
        // so login returns while the listening continues.
        startSessionEvents();
        co_return true;
    } catch (const TransportFailure& failure) {
        if (!self)
            co_return false;
        const ApiException error = ApiException::fromHttpError(failure);
        const bool takeoverPossible = error.code == concurrentLoginDenied;
        const bool codeNeeded = isMfaChallengeCode(error.code);
        clearLocalSession();
        setState(AuthState{.error = error.message,
                           .sessionTakeoverRequired = takeoverPossible,
                           .mfaRequired = codeNeeded});
        // These two refusals leave the user a next step, so the credentials stay for it. After any
        // other failure the password is not kept.
        if (!takeoverPossible && !codeNeeded)
            clearPendingTakeover();
        co_return false;
    } catch (...) {
        if (!self)
            co_return false;
        // Reached for anything but a transport failure, such as the StateError of currentSession;
        // the cause is not shown, only the general message.
        clearPendingTakeover();
        clearLocalSession();
        setState(AuthState::signedOut(invalidLoginResponseMessage));
        co_return false;
    }
}

QCoro::Task<bool> AuthNotifier::takeOverSession() {
    QPointer<AuthNotifier> self(this);
    if (!m_remembered) {
        setState(AuthState::signedOut(takeoverNeedsCredentialsMessage));
        co_return false;
    }
    const RememberedSignIn remembered = *m_remembered;
    bool signedIn = false;
    try {
        signedIn = co_await login(remembered.email, remembered.password, remembered.code, true);
    } catch (...) {
    }
    // Dropped however the attempt ended, even if it was refused for a missing code. Another
    // takeover then needs a new login first.
    if (self)
        clearPendingTakeover();
    co_return signedIn;
}

void AuthNotifier::cancelTakeover() {
    clearPendingTakeover();
    setState(state().copyWith());
}

QCoro::Task<> AuthNotifier::logout() {
    QPointer<AuthNotifier> self(this);
    // Stopped before the post, so a revocation event that arrives during it cannot show the
    // message about another device.
    stopSessionEvents(eventsStoppedReason);
    const std::optional<QString> endedToken = currentToken();
    const auto client = ref().read(apiClientProvider);
    std::exception_ptr unexpected;
    try {
        co_await client->post(logoutPath);
    } catch (const TransportFailure&) {
        // Signing out locally must not depend on reaching the service.
    } catch (...) {
        // Held back until the local sign-out is done, then thrown again to the caller.
        unexpected = std::current_exception();
    }
    if (!self)
        co_return;
    // A sign-out that ends late must leave the next sign-in alone.
    const std::optional<QString> token = currentToken();
    // Say T1 was signed out. If T1 is still stored, it is cleared. If T2 is stored, a newer
    // sign-in owns the session and it is left alone. If there is no token, isLoading decides: true
    // means a sign-in is under way, false that T1 has already gone and only the state needs
    // setting.
    if (token == endedToken || (!token && !state().isLoading)) {
        clearLocalSession();
        setState(AuthState::signedOut());
    }
    if (unexpected)
        std::rethrow_exception(unexpected);
}

void AuthNotifier::signInForTesting() {
    setState(AuthState{.isAuthenticated = true});
}

QCoro::Task<> AuthNotifier::startSessionEvents() {
    QPointer<AuthNotifier> self(this);
    stopSessionEvents(eventsStoppedReason);
    const auto cancellation = std::make_shared<CancellationHandle>();
    // The handle also marks which listener is the current one; whoever replaces or stops it
    // cancels it first.
    m_sessionEvents = cancellation;
    const std::optional<QString> token = currentToken();
    const auto client = ref().read(apiClientProvider);
    // The stream speaks for the session that opened it, and for no later one.
    const auto speaksForItsSession = [this, token] { return currentToken() == token; };

    std::unique_ptr<ApiStream> stream;
    bool revokedOnOpening = false;
    try {
        // The one answer meant to stay open for the whole session.
        stream = co_await client->openStream("GET", eventsPath, std::nullopt,
                                             RequestOptions()
                                                 .withCancellation(cancellation)
                                                 .withDeadline(std::chrono::milliseconds(0)));
    } catch (const TransportFailure& failure) {
        // Only a 401 says the session is over; other failures to open the stream just leave the
        // session without a listener.
        revokedOnOpening =
            failure.kind() != TransportFailure::Kind::Cancelled && failure.statusCode() == 401;
    } catch (...) {
    }
    // Once cancelled, m_sessionEvents is empty or belongs to a newer listener, so it must not be
    // touched here.
    if (!self || cancellation->isCancelled())
        co_return;
    if (!stream) {
        m_sessionEvents.reset();
        // The refusal has just ended this very session (the client's 401 hook), or it had
        // already ended without another one taking its place.
        if (revokedOnOpening && (!currentToken() || speaksForItsSession()))
            handleRemoteLogout();
        co_return;
    }

    LineSplitter splitter;
    bool ended = false;
    while (!ended) {
        QStringList lines;
        try {
            const std::optional<QByteArray> chunk = co_await stream->nextChunk();
            if (chunk)
                lines = splitter.feed(*chunk);
            else
                ended = true;
        } catch (...) {
            // A broken or timed-out stream only ends listening; it is not opened again.
            ended = true;
        }
        if (!self || cancellation->isCancelled())
            co_return;
        // What the splitter still holds when the stream ends counts as a line too, so a revocation
        // at the very end is not missed.
        if (ended) {
            if (auto last = splitter.finish())
                lines.append(*last);
        }
        // Compares whole lines. After the last chunk, continue leaves the loop because ended is
        // set.
        if (!lines.contains(revokedLine))
            continue;
        if (!speaksForItsSession()) {
            // Its session is gone: nothing it says concerns the present one.
            stopSessionEvents(eventsStoppedReason);
            co_return;
        }
        handleRemoteLogout();
        co_return;
    }
    if (m_sessionEvents == cancellation)
        m_sessionEvents.reset();
}

void AuthNotifier::stopSessionEvents(const QString& reason) {
    // The member is emptied before the cancel, so code that the cancel wakes finds no listener,
    // and a second stop does nothing.
    if (auto handle = std::exchange(m_sessionEvents, nullptr))
        handle->cancel(reason);
}

void AuthNotifier::handleRemoteLogout() {
    stopSessionEvents(eventsStoppedReason);
    // Started while the session is still stored, because the clear takes its identity from it. It
    // is not awaited, so the sign-out message does not wait for the file.
    clearContinuityCache();
    clearLocalSession();
    setState(AuthState::signedOut(remoteSignOutMessage));
}

QCoro::Task<> AuthNotifier::revokeRejectedSession() {
    QPointer<AuthNotifier> self(this);
    const auto client = ref().read(apiClientProvider);
    std::exception_ptr unexpected;
    try {
        co_await client->post(logoutPath);
    } catch (const TransportFailure&) {
    } catch (...) {
        unexpected = std::current_exception();
    }
    if (!self)
        co_return;
    // The clear takes the session's identity when it starts; nothing may use the revoked
    // session while the file is being cleared.
    auto cleared = clearContinuityCache();
    clearLocalSession();
    co_await std::move(cleared);
    if (!self)
        co_return;
    // Thrown into login, whose catch-all then shows the invalid-response message in place of the
    // one about stores.
    if (unexpected)
        std::rethrow_exception(unexpected);
}

void AuthNotifier::clearPendingTakeover() {
    m_remembered.reset();
}

std::optional<QString> AuthNotifier::currentToken() {
    const auto& session = ref().read(apiSessionProvider);
    return session ? std::optional<QString>(session->accessToken) : std::nullopt;
}

// Clearing the session can make sessionReplaced set a plain signed-out state, so callers set their
// own state, with its message, afterwards.
void AuthNotifier::clearLocalSession() {
    state::ProviderContainer& container = ref().container();
    availableStoreScopesProvider.set(container, {});
    apiSessionProvider.set(container, std::nullopt);
}

// Wipes the offline continuity cache of the session that ended (its commands, its snapshot and
// the file). Never throws.
QCoro::Task<> AuthNotifier::clearContinuityCache() {
    auto cleared = continuityProvider.notifier(ref().container()).clear();
    co_await std::move(cleared);
}

void AuthNotifier::sessionReplaced() {
    const bool hasSession = ref().read(apiSessionProvider).has_value();
    // Only the step from a session to none counts. The three stores during login go none to some,
    // then some to some, and change nothing here.
    const bool lost = m_hadSession && !hasSession;
    m_hadSession = hasSession;
    // A state that is already signed out is left as it is, which keeps its error message.
    if (lost && state().isAuthenticated)
        setState(AuthState::signedOut());
}

} // namespace kiv
