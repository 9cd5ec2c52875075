#include "core/offline/ContinuityNotifier.h"

#include "core/api/ApiClientProvider.h"
#include "core/api/ApiSession.h"
#include "core/config/AppConfig.h"
#include "core/offline/ContinuityCacheDocument.h"
#include "core/utils/Ids.h"
#include "core/utils/JsonRead.h"
#include "core/utils/StrictJson.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPointer>
#include <QTimer>
#include <QtDebug>

#include <algorithm>
#include <exception>

namespace kiv {

namespace {

bool needsAttention(const OfflineCommand& command) {
    return command.state == QLatin1String("conflict") || command.state == QLatin1String("rejected");
}

void resumeLater(const std::vector<std::coroutine_handle<>>& waiters) {
    for (const std::coroutine_handle<> waiter : waiters)
        QTimer::singleShot(0, QCoreApplication::instance(), [waiter] { waiter.resume(); });
}

// The replay answer's states by command id; the later of two entries for one id counts.
// None when the answer is not a list.
std::optional<std::map<QString, QString>> answeredStates(const Json& answer) {
    if (answer.is_null())
        return std::map<QString, QString>();
    if (!answer.is_array())
        return std::nullopt;
    std::map<QString, QString> states;
    for (const Json& entry : answer) {
        const Json* commandId = jsonread::find(entry, "commandId");
        const Json* status = jsonread::find(entry, "status");
        if (!commandId || commandId->is_null() || !status || status->is_null())
            continue;
        states[textForm(*commandId)] = textForm(*status);
    }
    return states;
}

} // namespace

void ContinuityNotifier::Gate::open() {
    m_open = true;
    resumeLater(std::exchange(m_waiters, {}));
}

void ContinuityNotifier::Gate::release() {
    resumeLater(std::exchange(m_waiters, {}));
}

ContinuityNotifier::ContinuityNotifier(state::Ref& ref)
    : Notifier(ref, ContinuityState{})
    , m_keyStore(ref.read(continuityKeyStoreProvider))
    , m_connectivity(ref.read(connectivitySourceProvider))
    , m_cacheFile(ref.read(continuityCacheFileProvider)) {}

ContinuityNotifier::~ContinuityNotifier() {
    m_ready.release();
    m_started.release();
}

void ContinuityNotifier::onAttached() {
    initialize();
}

QCoro::Task<> ContinuityNotifier::whenStarted() {
    if (!m_started.isOpen())
        co_await m_started.wait();
}

QCoro::Task<> ContinuityNotifier::initialize() {
    QPointer<ContinuityNotifier> self(this);
    try {
        const CacheKeyResult key = co_await obtainCacheKey(*m_keyStore);
        if (!self)
            co_return;
        if (!key.key) {
            // Without the key nothing can be loaded or saved; start-up ends here.
            m_cacheKeyError = key.error;
            qWarning("Offline continuity has no cache key: %s", qPrintable(key.error));
            m_ready.open();
            m_started.open();
            co_return;
        }
        m_cipher.emplace(*key.key);
        if (!m_clearedBeforeLoad)
            load();
        m_ready.open();

        if (m_connectivity->isConnected()) {
            co_await refreshSnapshot();
            if (!self)
                co_return;
        }
        connect(m_connectivity.get(), &ConnectivitySource::connectivityChanged, this,
                [this](bool connected) { connectivityChanged(connected); });
    } catch (const std::exception& e) {
        if (!self)
            co_return;
        qWarning("Offline continuity did not start: %s", e.what());
    }
    m_ready.open();
    m_started.open();
}

void ContinuityNotifier::load() {
    if (!m_cacheFile->exists())
        return;
    try {
        QString error;
        const std::optional<QByteArray> text = m_cacheFile->read(&error);
        if (!text)
            throw strictjson::ReadError(error);
        const std::optional<QByteArray> plaintext = m_cipher->open(*text);
        if (!plaintext)
            throw strictjson::ReadError(QStringLiteral("The cache does not verify."));
        const std::optional<Json> json = parseJson(*plaintext);
        if (!json || !json->is_object())
            throw strictjson::ReadError(QStringLiteral("The cache is not a JSON object."));
        // Another session's file stays untouched until a save replaces it.
        if (ContinuityCacheDocument::identityOf(*json) !=
            CacheIdentity::of(ref().read(apiSessionProvider)))
            return;
        const ContinuityCacheDocument document = ContinuityCacheDocument::fromJson(*json);
        m_snapshot = document.snapshot;
        m_commandIdentities.clear();
        for (const OfflineCommand& command : document.commands) {
            const auto owner = document.commandIdentities.find(command.commandId);
            m_commandIdentities[command.commandId] =
                owner != document.commandIdentities.end() ? owner->second : document.identity;
        }
        setState(ContinuityState{ContinuityStatus::stale, document.commands, document.lastSyncAt});
    } catch (const std::exception&) {
        clearNow();
    }
}

QCoro::Task<OfflineCommand> ContinuityNotifier::capture(OfflineCapture request) {
    QPointer<ContinuityNotifier> self(this);
    if (!offlineCommandTypes.contains(request.commandType))
        throw StateError(commandNotAllowedMessage);
    if (!request.payload.is_object())
        throw StateError(payloadNotObjectMessage);
    // Until the cache is loaded a save would overwrite the commands kept in it.
    if (!m_ready.isOpen()) {
        co_await m_ready.wait();
        if (!self)
            throw StateError(continuityEndedMessage);
    }
    if (!grantValid())
        throw StateError(authorizationExpiredMessage);
    if (!m_cipher)
        throw StateError(secureStorageUnavailableMessage);

    const ContinuityState& current = state();
    qint64 highest = 0;
    for (const OfflineCommand& command : current.commands)
        highest = std::max(highest, command.sequenceNumber);

    OfflineCommand command;
    command.commandId = uuidV4();
    command.idempotencyKey = offlineIdempotencyKey(command.commandId);
    command.commandType = request.commandType;
    command.resourceType = request.resourceType;
    command.resourceId = request.resourceId;
    command.sequenceNumber = highest + 1;
    command.lastKnownVersion = request.lastKnownVersion;
    command.occurredAt = QDateTime::currentDateTimeUtc();
    command.payload = request.payload;
    command.state = OfflineCommand::pendingState;

    QList<OfflineCommand> commands = current.commands;
    commands.append(command);
    const ContinuityState next =
        current.copyWith({.status = ContinuityStatus::offline, .commands = commands});
    std::map<QString, CacheIdentity> identities = m_commandIdentities;
    identities[command.commandId] = *CacheIdentity::of(ref().read(apiSessionProvider));

    // Written before the state changes, so that a failed write leaves everything as it was.
    QString error;
    if (!writeCache(next, identities, &error)) {
        qWarning("The offline cache could not be saved: %s", qPrintable(error));
        throw StateError(cacheNotWrittenMessage);
    }
    m_commandIdentities = std::move(identities);
    setState(next);
    co_return command;
}

QCoro::Task<> ContinuityNotifier::replay() {
    QPointer<ContinuityNotifier> self(this);
    try {
        if (m_replaying)
            co_return;
        const std::optional<ApiSession> session = ref().read(apiSessionProvider);
        if (!session || !session->offlineAuthorization)
            co_return;
        const std::optional<CacheIdentity> identity = CacheIdentity::of(session);
        QList<OfflineCommand> pending;
        for (const OfflineCommand& command : state().commands) {
            if (command.isPending() && identityOfCommand(command.commandId) == identity)
                pending.append(command);
        }
        std::stable_sort(pending.begin(), pending.end(),
                         [](const OfflineCommand& a, const OfflineCommand& b) {
                             return a.sequenceNumber < b.sequenceNumber;
                         });
        if (pending.isEmpty())
            co_return;
        if (!grantValid()) {
            setState(state().copyWith({.status = ContinuityStatus::readOnly}));
            co_return;
        }
        setState(state().copyWith({.status = ContinuityStatus::syncing}));

        Json body = Json::object();
        body["offlineAuthorization"] = toStd(*session->offlineAuthorization);
        body["deviceId"] = toStd(session->deviceId);
        Json commands = Json::array();
        for (const OfflineCommand& command : pending)
            commands.push_back(command.toJson());
        body["commands"] = std::move(commands);

        m_replaying = true;
        const int generation = m_generation;
        const auto client = ref().read(apiClientProvider);
        std::optional<Json> answer;
        try {
            answer = (co_await client->post(replayPath, std::move(body))).body;
        } catch (...) {
            // No answer, an error status or an unreadable body: the commands stay pending.
        }
        if (!self)
            co_return;
        m_replaying = false;
        if (generation != m_generation)
            co_return;
        const auto states = answer ? answeredStates(*answer) : std::nullopt;
        if (!states) {
            setState(state().copyWith({.status = failedStatus()}));
            co_return;
        }

        // The list as it stands now: commands captured meanwhile stay as they are.
        QList<OfflineCommand> updated;
        updated.reserve(state().commands.size());
        bool attention = false;
        for (const OfflineCommand& command : state().commands) {
            const auto answered = states->find(command.commandId);
            updated.append(answered != states->end() ? command.withState(answered->second)
                                                     : command);
            attention = attention || needsAttention(updated.last());
        }
        setState(ContinuityState{attention ? ContinuityStatus::conflict : ContinuityStatus::online,
                                 updated, QDateTime::currentDateTimeUtc()});
        saveCache();
        co_await refreshSnapshot();
    } catch (const std::exception& e) {
        if (self) {
            m_replaying = false;
            qWarning("Offline replay failed: %s", e.what());
        }
    }
}

QCoro::Task<> ContinuityNotifier::refreshSnapshot() {
    QPointer<ContinuityNotifier> self(this);
    try {
        if (!ref().read(apiSessionProvider) || !m_cipher)
            co_return;
        const int generation = m_generation;
        const auto client = ref().read(apiClientProvider);
        std::optional<Json> answer;
        try {
            answer = (co_await client->get(snapshotPath)).body;
        } catch (...) {
        }
        if (!self || generation != m_generation)
            co_return;
        if (!answer || !(answer->is_null() || answer->is_object())) {
            setState(state().copyWith({.status = failedStatus()}));
            co_return;
        }
        m_snapshot = answer->is_null() ? std::nullopt : answer;
        const QDateTime syncAt =
            jsonread::dateTime(*answer, "synchronizedAt", QDateTime::currentDateTimeUtc());
        setState(state().copyWith({.status = ContinuityStatus::online, .lastSyncAt = syncAt}));
        saveCache();
    } catch (const std::exception& e) {
        if (self)
            qWarning("Offline snapshot failed: %s", e.what());
    }
}

QCoro::Task<> ContinuityNotifier::clear() {
    clearNow();
    co_return;
}

void ContinuityNotifier::clearNow() {
    ++m_generation;
    m_replaying = false;
    if (!m_ready.isOpen())
        m_clearedBeforeLoad = true;
    m_snapshot.reset();
    m_commandIdentities.clear();
    setState(ContinuityState{});
    if (!m_cacheFile->remove())
        qWarning("The offline cache file could not be deleted.");
}

void ContinuityNotifier::connectivityChanged(bool connected) {
    if (connected) {
        replay();
        return;
    }
    setState(state().copyWith(
        {.status = grantValid() ? ContinuityStatus::offline : ContinuityStatus::readOnly}));
}

bool ContinuityNotifier::grantValid() const {
    const std::optional<ApiSession>& session = ref().read(apiSessionProvider);
    return session && session->offlineAuthorization && session->offlineAuthorizationExpiresAt &&
           *session->offlineAuthorizationExpiresAt > QDateTime::currentDateTimeUtc();
}

ContinuityStatus ContinuityNotifier::failedStatus() const {
    return grantValid() ? ContinuityStatus::stale : ContinuityStatus::readOnly;
}

std::optional<CacheIdentity> ContinuityNotifier::identityOfCommand(const QString& commandId) const {
    const auto it = m_commandIdentities.find(commandId);
    if (it == m_commandIdentities.end())
        return std::nullopt;
    return it->second;
}

bool ContinuityNotifier::writeCache(const ContinuityState& state,
                                    const std::map<QString, CacheIdentity>& identities,
                                    QString* error) {
    const std::optional<CacheIdentity> owner = CacheIdentity::of(ref().read(apiSessionProvider));
    if (!owner || !m_cipher)
        return true;
    try {
        ContinuityCacheDocument document;
        document.identity = *owner;
        document.lastSyncAt = state.lastSyncAt;
        document.commands = state.commands;
        document.snapshot = m_snapshot;
        // Only pending commands are ever sent again, so only theirs need remembering.
        for (const OfflineCommand& command : state.commands) {
            const auto it = identities.find(command.commandId);
            if (command.isPending() && it != identities.end() && it->second != *owner)
                document.commandIdentities[command.commandId] = it->second;
        }
        return m_cacheFile->write(m_cipher->seal(toJsonBytes(document.toJson())), error);
    } catch (const std::exception& e) {
        *error = QString::fromUtf8(e.what());
        return false;
    }
}

void ContinuityNotifier::saveCache() {
    QString error;
    if (!writeCache(state(), m_commandIdentities, &error))
        qWarning("The offline cache could not be saved: %s", qPrintable(error));
}

} // namespace kiv
