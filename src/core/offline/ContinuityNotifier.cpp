#include "core/offline/ContinuityNotifier.h"

#include "core/api/ApiClientProvider.h"
#include "core/api/ApiSession.h"
#include "core/config/AppConfig.h"
#include "core/utils/Ids.h"
#include "core/utils/IsoTime.h"
#include "core/utils/JsonRead.h"
#include "core/utils/StrictJson.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QCoroTimer>
#include <QDateTime>
#include <QIODevice>
#include <QPointer>
#include <QTimer>
#include <QtDebug>

#include <algorithm>
#include <chrono>
#include <exception>

namespace kiv {

// What the cache's thread read from the file at start-up.
struct CacheLoad {
    enum class Outcome { missing, unreadable, loaded };
    Outcome outcome = Outcome::missing;
    ContinuityCacheDocument document = {};
};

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

// Reads, verifies and parses the file; runs on the cache's thread. Stray copies of
// interrupted writes go first.
CacheLoad readCache(const std::shared_ptr<ContinuityCacheFile>& file,
                    const ContinuityCacheCipher& cipher) {
    file->removeStrayCopies();
    if (!file->exists())
        return {};
    try {
        const std::unique_ptr<QIODevice> device = file->openToRead();
        if (!device)
            return {CacheLoad::Outcome::unreadable};
        ContinuityCacheDocument document = ContinuityCacheDocument::readSealed(*device, cipher);
        return {CacheLoad::Outcome::loaded, std::move(document)};
    } catch (const std::exception&) {
        return {CacheLoad::Outcome::unreadable};
    }
}

// The commands of identity in list, taken out of it.
QList<OfflineCommand> takeFiled(std::vector<FiledCommands>& list, const CacheIdentity& identity) {
    const auto it = std::find_if(list.begin(), list.end(), [&](const FiledCommands& filed) {
        return filed.identity == identity;
    });
    if (it == list.end())
        return {};
    QList<OfflineCommand> commands = std::move(it->commands);
    list.erase(it);
    return commands;
}

void addFiled(std::vector<FiledCommands>& list, const CacheIdentity& identity,
              const QList<OfflineCommand>& commands) {
    if (commands.isEmpty())
        return;
    for (FiledCommands& filed : list) {
        if (filed.identity == identity) {
            filed.commands.append(commands);
            return;
        }
    }
    list.push_back({identity, commands});
}

// The capture time to the microsecond, which QDateTime alone does not keep.
PreciseTime nowUtc() {
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    const qint64 micros = sinceEpoch.count();
    return {QDateTime::fromMSecsSinceEpoch(micros / 1000, Qt::UTC), int(micros % 1000)};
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
    , m_cacheFile(ref.read(continuityCacheFileProvider)) {
    ref.listen(apiSessionProvider, [this] { followSession(); });
}

ContinuityNotifier::~ContinuityNotifier() {
    m_ready.release();
    m_started.release();
    // Writes already running finish (the queue waits for them); a write not yet begun is
    // dropped, and whoever waits for it hears that continuity has ended.
    if (m_nextSave) {
        m_nextSave->done = true;
        m_nextSave->result = {false, continuityEndedMessage};
        resumeLater(std::exchange(m_nextSave->waiters, {}));
    }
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
        // The cryptography library loads on the cache's thread while the key is read from the
        // secure storage; a restart otherwise loads it at the start of the cache's read, a few
        // milliseconds of it.
        m_writes.run([] {
            ContinuityCacheCipher::prepare();
            return CacheWriteResult{true, {}};
        });
        const CacheKeyResult key = co_await obtainCacheKey(*m_keyStore);
        if (!self)
            co_return;
        if (!key.key) {
            // Without the key nothing can be loaded or saved; start-up ends here.
            m_cacheKeyError = key.error;
            qWarning("Offline continuity has no cache key: %s", qPrintable(key.error));
            if (!m_clearsBeforeLoad.empty()) {
                // A clear was asked for and the file cannot be read to keep others' work.
                const auto file = m_cacheFile;
                auto removed = m_writes.run([file] {
                    file->removeStrayCopies();
                    return CacheWriteResult{file->remove(), {}};
                });
                co_await removed;
                if (!self)
                    co_return;
            }
            m_ready.open();
            m_started.open();
            co_return;
        }
        m_cipher.emplace(*key.key);
        const auto file = m_cacheFile;
        const ContinuityCacheCipher cipher = *m_cipher;
        QFuture<CacheLoad> reading =
            m_writes.compute<CacheLoad>([file, cipher] { return readCache(file, cipher); });
        CacheLoad loaded = co_await reading;
        // The future keeps the result it gave a copy of. Let go of it here (its watcher lets go
        // within the turn), or the loaded list stays shared with it until start-up ends, after
        // the snapshot's fetch, and a capture meanwhile copies every command on the UI thread
        // to append its own.
        reading = QFuture<CacheLoad>();
        if (!self)
            co_return;
        if (const std::shared_ptr<Save> cleared = applyLoaded(std::move(loaded))) {
            SaveAwaiter waiting{cleared};
            co_await waiting;
            if (!self)
                co_return;
        }
        m_ready.open();
        followSession(); // the session may have changed while the file was read

        // A read done before it was awaited brings start-up here inside the call that made
        // this notifier; that caller finishes first (a sign-out drops the session there), and
        // the snapshot is asked for with the session as it then stands.
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        if (!self)
            co_return;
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

std::shared_ptr<ContinuityNotifier::Save> ContinuityNotifier::applyLoaded(CacheLoad loaded) {
    const std::vector<std::optional<CacheIdentity>> clears = std::exchange(m_clearsBeforeLoad, {});
    const std::optional<CacheIdentity> session = CacheIdentity::of(ref().read(apiSessionProvider));
    m_owner = session;
    const auto deleteFile = [this] {
        const std::shared_ptr<Save> save = requestSave();
        save->clearing = true;
        return save;
    };
    if (loaded.outcome == CacheLoad::Outcome::missing)
        return nullptr;
    if (loaded.outcome == CacheLoad::Outcome::unreadable) {
        // Unreadable, tampered with or under another key: gone, with nothing loaded from it.
        ++m_generation;
        return deleteFile();
    }

    // Every command goes to its own identity: the session's to the state, others' aside.
    ContinuityCacheDocument& document = loaded.document;
    QList<OfflineCommand> mine;
    std::vector<FiledCommands> others;
    if (document.commandIdentities.empty() && session && document.identity == *session) {
        mine = std::move(document.commands); // all the session's: no copy into fresh pages
    } else {
        for (OfflineCommand& command : document.commands) {
            const auto filed = document.commandIdentities.find(command.commandId);
            const CacheIdentity& identity =
                filed != document.commandIdentities.end() ? filed->second : document.identity;
            if (session && identity == *session)
                mine.append(std::move(command));
            else
                addFiled(others, identity, {std::move(command)});
        }
    }
    bool ownersFile = session && document.identity == *session;
    for (const std::optional<CacheIdentity>& cleared : clears) {
        if (!cleared || (session && *cleared == *session)) {
            mine.clear();
            ownersFile = false;
        }
        if (cleared)
            takeFiled(others, *cleared);
        else
            others.clear();
    }
    m_setAside = std::move(others);
    if (ownersFile) {
        setSnapshot(std::move(document.snapshot));
        setState(ContinuityState{ContinuityStatus::stale, mine, document.lastSyncAt});
    } else if (!mine.isEmpty()) {
        setState(ContinuityState{ContinuityStatus::stale, mine, std::nullopt});
    }
    // The clears asked for meanwhile reach the file now that it could be read.
    return clears.empty() ? nullptr : deleteFile();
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
    followSession();

    const ContinuityState& current = state();
    qint64 highest = 0;
    for (const OfflineCommand& command : current.commands)
        highest = std::max(highest, command.sequenceNumber);

    const PreciseTime now = nowUtc();
    OfflineCommand command;
    command.commandId = uuidV4();
    command.idempotencyKey = offlineIdempotencyKey(command.commandId);
    command.commandType = request.commandType;
    command.resourceType = request.resourceType;
    command.resourceId = request.resourceId;
    command.sequenceNumber = highest + 1;
    command.lastKnownVersion = request.lastKnownVersion;
    command.occurredAt = now.time;
    command.occurredAtMicroseconds = now.microseconds;
    if (request.sentWithKey)
        request.payload[onlineIdempotencyKeyField] = request.sentWithKey->toStdString();
    command.payload = std::move(request.payload);
    command.state = OfflineCommand::pendingState;

    const ContinuityStatus statusBefore = current.status;
    changeState([&command](ContinuityState& next) noexcept {
        next.status = ContinuityStatus::offline;
        next.commands.append(command);
    });

    const std::shared_ptr<Save> save = requestSave();
    save->capturedCommands.append(command.commandId);
    if (!save->statusBeforeCapture)
        save->statusBeforeCapture = statusBefore;
    SaveAwaiter waiting{save};
    const CacheWriteResult written = co_await waiting;
    if (!self)
        throw StateError(continuityEndedMessage);
    if (!written.written) {
        qWarning("The offline cache could not be saved: %s", qPrintable(written.error));
        throw StateError(cacheNotWrittenMessage);
    }
    co_return command;
}

std::shared_ptr<ContinuityNotifier::Save> ContinuityNotifier::requestSave() {
    if (!m_nextSave)
        m_nextSave = std::make_shared<Save>();
    const std::shared_ptr<Save> save = m_nextSave;
    if (!m_writing)
        QTimer::singleShot(0, this, [this] {
            if (!m_writing && m_nextSave)
                startNextSave();
        });
    return save;
}

void ContinuityNotifier::startNextSave() {
    const std::shared_ptr<Save> save = std::exchange(m_nextSave, nullptr);
    const std::optional<CacheIdentity> session = CacheIdentity::of(ref().read(apiSessionProvider));
    const bool keepsNothing = state().commands.isEmpty() && m_setAside.empty() && !*m_snapshot;

    std::function<CacheWriteResult()> job;
    const auto file = m_cacheFile;
    if (save->clearing && keepsNothing) {
        job = [file] {
            file->removeStrayCopies();
            if (!file->remove())
                return CacheWriteResult{false, QStringLiteral("The file could not be deleted.")};
            return CacheWriteResult{true, {}};
        };
    } else {
        // A clear without a session still rewrites the file for the others' commands.
        std::optional<CacheIdentity> owner = session;
        if (!owner && save->clearing)
            owner = m_owner ? m_owner
                            : (m_setAside.empty() ? std::optional<CacheIdentity>()
                                                  : std::optional(m_setAside.front().identity));
        if (!owner || !m_cipher) {
            // Nothing to write to: no session or no key.
            save->done = true;
            save->result = {true, {}};
            resumeLater(std::exchange(save->waiters, {}));
            return;
        }
        ContinuityCacheContent content{*owner, state().lastSyncAt, {}, m_setAside, m_snapshotText};
        if (m_owner == owner)
            content.commands = state().commands;
        else if (m_owner)
            addFiled(content.others, *m_owner, state().commands);
        const ContinuityCacheCipher cipher = *m_cipher;
        const bool clearing = save->clearing;
        job = [file, cipher, content = std::move(content), clearing] {
            if (clearing)
                file->removeStrayCopies();
            QString error;
            const bool written = content.writeSealed(*file, cipher, &error);
            return CacheWriteResult{written, error};
        };
    }
    m_writing = true;
    finishSave(m_writes.run(std::move(job)), save);
}

QCoro::Task<> ContinuityNotifier::finishSave(QFuture<CacheWriteResult> job,
                                             std::shared_ptr<Save> save) {
    QPointer<ContinuityNotifier> self(this);
    CacheWriteResult result = co_await job;
    if (self) {
        m_writing = false;
        if (!result.written) {
            qWarning("The offline cache could not be saved: %s", qPrintable(result.error));
            // Those captures did not happen; the next write must not keep them either.
            dropCommands(save->capturedCommands, save->statusBeforeCapture);
        }
    } else if (result.written) {
        result = {false, continuityEndedMessage};
    }
    save->done = true;
    save->result = std::move(result);
    resumeLater(std::exchange(save->waiters, {}));
    if (self && m_nextSave)
        startNextSave();
}

void ContinuityNotifier::dropCommands(const QList<QString>& commandIds,
                                      std::optional<ContinuityStatus> statusBefore) {
    if (commandIds.isEmpty())
        return;
    changeState([&commandIds, statusBefore](ContinuityState& next) noexcept {
        next.commands.removeIf([&commandIds](const OfflineCommand& command) {
            return commandIds.contains(command.commandId);
        });
        if (statusBefore && next.status == ContinuityStatus::offline)
            next.status = *statusBefore;
    });
}

void ContinuityNotifier::followSession() {
    if (!m_ready.isOpen())
        return; // the load files everything by the session current then
    const std::optional<ApiSession>& session = ref().read(apiSessionProvider);
    const std::optional<CacheIdentity> identity = CacheIdentity::of(session);
    if (!identity)
        return;
    if (identity == m_owner) {
        // The snapshot a store switch asked for before its grant came may have failed for
        // want of it: the grant's arrival asks again rather than leave that status standing.
        const bool granted = session->offlineAuthorization.has_value() &&
                             session->offlineAuthorization != m_grantSeen;
        m_grantSeen = session->offlineAuthorization;
        const ContinuityStatus status = state().status;
        if (granted && !m_replaying && state().pending() == 0 &&
            (status == ContinuityStatus::readOnly || status == ContinuityStatus::stale) &&
            m_connectivity->isConnected())
            refreshSnapshot();
        return;
    }
    m_grantSeen = session->offlineAuthorization;
    if (m_owner)
        addFiled(m_setAside, *m_owner, state().commands);
    const QList<OfflineCommand> theirs = takeFiled(m_setAside, *identity);
    const bool changed =
        !state().commands.isEmpty() || !theirs.isEmpty() || m_snapshot->has_value();
    m_owner = identity;
    // The snapshot is the earlier identity's store work: no page may show or act on it, so it
    // goes at once (the file keeps it under that identity until the next save) and the new
    // identity's is fetched.
    setSnapshot(std::nullopt);
    if (changed)
        setState(state().copyWith({.commands = theirs}));
    if (m_connectivity->isConnected())
        refreshSnapshot();
}

QCoro::Task<> ContinuityNotifier::replay() {
    QPointer<ContinuityNotifier> self(this);
    try {
        if (m_replaying)
            co_return;
        const std::optional<ApiSession> session = ref().read(apiSessionProvider);
        if (!session || !session->offlineAuthorization)
            co_return;
        followSession();
        if (m_owner != CacheIdentity::of(session))
            co_return;
        QList<OfflineCommand> pending;
        for (const OfflineCommand& command : state().commands) {
            if (command.isPending())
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

        QByteArray body =
            replayRequestText(*session->offlineAuthorization, session->deviceId, pending);

        m_replaying = true;
        const int generation = m_generation;
        const auto client = ref().read(apiClientProvider);
        std::optional<Json> answer;
        try {
            answer = (co_await client->send("POST", replayPath, std::move(body))).body;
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
        applyAnswers(*states);
        const std::shared_ptr<Save> save = requestSave();
        SaveAwaiter waiting{save};
        co_await waiting;
        if (!self)
            co_return;
        co_await refreshSnapshot();
    } catch (const std::exception& e) {
        if (self) {
            m_replaying = false;
            qWarning("Offline replay failed: %s", e.what());
        }
    }
}

void ContinuityNotifier::applyAnswers(const std::map<QString, QString>& states) {
    const auto answered = [&states](const QList<OfflineCommand>& commands) {
        QList<OfflineCommand> updated;
        updated.reserve(commands.size());
        for (const OfflineCommand& command : commands) {
            const auto it = states.find(command.commandId);
            updated.append(it != states.end() ? command.withState(it->second) : command);
        }
        return updated;
    };
    // Commands set aside while the replay was under way (a store switch) take their answers
    // too; commands captured meanwhile stay as they are.
    for (FiledCommands& filed : m_setAside)
        filed.commands = answered(filed.commands);
    const QList<OfflineCommand> updated = answered(state().commands);
    const bool attention = std::any_of(updated.cbegin(), updated.cend(), needsAttention);
    setState(ContinuityState{attention ? ContinuityStatus::conflict : ContinuityStatus::online,
                             updated, QDateTime::currentDateTimeUtc()});
}

QCoro::Task<> ContinuityNotifier::refreshSnapshot() {
    QPointer<ContinuityNotifier> self(this);
    try {
        const std::optional<CacheIdentity> asked =
            CacheIdentity::of(ref().read(apiSessionProvider));
        if (!asked || !m_cipher)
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
        // Asked for another identity than the one whose work the notifier now holds (a store
        // switch meanwhile): that answer is not this identity's, and its own fetch is under way.
        if (asked != m_owner)
            co_return;
        if (!answer || !(answer->is_null() || answer->is_object())) {
            setState(state().copyWith({.status = failedStatus()}));
            co_return;
        }
        const QDateTime syncAt =
            jsonread::dateTime(*answer, "synchronizedAt", QDateTime::currentDateTimeUtc());
        setSnapshot(answer->is_null() ? std::nullopt : std::move(answer));
        setState(state().copyWith({.status = ContinuityStatus::online, .lastSyncAt = syncAt}));
        const std::shared_ptr<Save> save = requestSave();
        SaveAwaiter waiting{save};
        co_await waiting;
    } catch (const std::exception& e) {
        if (self)
            qWarning("Offline snapshot failed: %s", e.what());
    }
}

void ContinuityNotifier::setSnapshot(std::optional<Json> snapshot) {
    m_snapshotText =
        snapshot ? std::make_shared<const QByteArray>(compactJson(*snapshot)) : nullptr;
    m_snapshot = std::make_shared<const std::optional<Json>>(std::move(snapshot));
}

QCoro::Task<> ContinuityNotifier::clear() {
    clearNow();
    // Before the cache is loaded, start-up deletes or rewrites the file once it can read it.
    if (m_ready.isOpen() && m_nextSave) {
        SaveAwaiter waiting{m_nextSave};
        co_await waiting;
    }
}

void ContinuityNotifier::clearNow() {
    ++m_generation;
    m_replaying = false;
    setSnapshot(std::nullopt);
    setState(ContinuityState{});
    if (!m_ready.isOpen()) {
        m_clearsBeforeLoad.push_back(CacheIdentity::of(ref().read(apiSessionProvider)));
        return;
    }
    const std::shared_ptr<Save> save = requestSave();
    save->clearing = true;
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

} // namespace kiv
