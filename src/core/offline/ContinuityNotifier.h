#pragma once

#include "core/offline/CacheIdentity.h"
#include "core/offline/CacheKeyStore.h"
#include "core/offline/CacheWriteQueue.h"
#include "core/offline/ConnectivitySource.h"
#include "core/offline/ContinuityCacheCipher.h"
#include "core/offline/ContinuityCacheDocument.h"
#include "core/offline/ContinuityCacheFile.h"
#include "core/offline/ContinuityState.h"
#include "core/offline/KeychainCacheKeyStore.h"
#include "core/state/Providers.h"
#include "core/utils/Json.h"

#include <QByteArray>
#include <QFuture>
#include <QString>

#include <QCoroTask>

#include <coroutine>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kiv {

struct CacheLoad;

// What a data service or screen hands over when a write got no answer.
struct OfflineCapture {
    QString commandType = {};
    QString resourceType = {};
    std::optional<QString> resourceId = {};
    qint64 lastKnownVersion = 1;
    Json payload = Json::object();
    // The idempotency key of the write that got no answer, kept in the payload under
    // onlineIdempotencyKeyField: the service may have carried that write out, and the replay
    // must then be the same operation.
    std::optional<QString> sentWithKey = {};
};

// Keeps offline work: captures commands under a valid offline authorization, keeps them with
// the last offline snapshot in the encrypted cache file, and replays them when the computer
// is connected. Created once per run, on first read. Its state holds the commands of the
// signed-in identity (tenant, company, store, user, device); those of other identities are set
// aside, kept in the file under their own identity, and come back when it signs in again, so
// that no command is sent under another identity's authorization or lost to another's save.
// The file is encrypted and written on a thread of its own.
class ContinuityNotifier : public state::Notifier<ContinuityState> {
public:
    static inline const QString commandNotAllowedMessage =
        QStringLiteral("Command is not allowed offline");
    static inline const QString authorizationExpiredMessage =
        QStringLiteral("Offline authorization expired; cached data is read-only");
    static inline const QString secureStorageUnavailableMessage = QStringLiteral(
        "Offline work cannot be kept: the secure credential storage is unavailable.");
    static inline const QString cacheNotWrittenMessage =
        QStringLiteral("Offline work cannot be kept: the offline cache could not be saved.");
    static inline const QString payloadNotObjectMessage =
        QStringLiteral("The offline command's payload must be a JSON object.");
    static inline const QString continuityEndedMessage =
        QStringLiteral("Offline continuity has ended.");

    static inline const QString snapshotPath = QStringLiteral("/api/v1/kiv/offline/snapshot");
    static inline const QString replayPath = QStringLiteral("/api/v1/kiv/offline/replay");

    explicit ContinuityNotifier(state::Ref& ref);
    ~ContinuityNotifier() override;

    void onAttached() override;

    // Adds a pending command and writes the cache; completes once the file holds it. Fails
    // with a StateError whose message is for the user, and then the command is not kept.
    QCoro::Task<OfflineCommand> capture(OfflineCapture request);
    // Sends this identity's pending commands in sequence order and records the answers. Does
    // nothing while a replay is already in flight. Never throws.
    QCoro::Task<> replay();
    // Fetches and keeps a new offline snapshot. Never throws.
    QCoro::Task<> refreshSnapshot();
    // Forgets the signed-in identity's commands and the snapshot, and deletes the cache file
    // (or, when other identities' commands are set aside, keeps only those in it). Completes
    // once the file is done with.
    QCoro::Task<> clear();

    // The signed-in identity's last offline snapshot; none until one was fetched or loaded for
    // it. Another identity's is dropped when the session changes to this one.
    const std::optional<Json>& snapshot() const { return *m_snapshot; }
    // The same, held for a reader on another thread: it stays as it is when the notifier takes
    // a newer snapshot.
    std::shared_ptr<const std::optional<Json>> sharedSnapshot() const { return m_snapshot; }

    // Start-up has read the cache key and loaded the cache (or stopped for want of a key).
    bool isReady() const { return m_ready.isOpen(); }
    bool hasCacheKey() const { return m_cipher.has_value(); }
    // Why there is no cache key, when start-up could not obtain one.
    const QString& cacheKeyError() const { return m_cacheKeyError; }
    // Completes when start-up has run all its steps (at once when it has).
    QCoro::Task<> whenStarted();

private:
    // Coroutines waiting for a step of start-up; resumed from the event loop, so a waiter
    // resumed after the notifier died finds its guard empty.
    class Gate {
    public:
        bool isOpen() const { return m_open; }
        void open();
        void release();
        auto wait() {
            struct Awaiter {
                Gate* gate;
                bool await_ready() const noexcept { return gate->m_open; }
                void await_suspend(std::coroutine_handle<> waiter) {
                    gate->m_waiters.push_back(waiter);
                }
                void await_resume() const noexcept {}
            };
            return Awaiter{this};
        }

    private:
        bool m_open = false;
        std::vector<std::coroutine_handle<>> m_waiters;
    };

    // One write of the file, shared by the requests made while the previous write ran.
    struct Save {
        bool done = false;
        CacheWriteResult result = {};
        bool clearing = false;                // deletes the file when nothing is left to keep
        QList<QString> capturedCommands = {}; // dropped again when the write fails
        std::optional<ContinuityStatus> statusBeforeCapture = {};
        std::vector<std::coroutine_handle<>> waiters = {};
    };
    // Named before it is awaited: GCC 12 destroys an aggregate made in a co_await twice.
    struct SaveAwaiter {
        std::shared_ptr<Save> save;
        bool await_ready() const noexcept { return save->done; }
        void await_suspend(std::coroutine_handle<> waiter) { save->waiters.push_back(waiter); }
        CacheWriteResult await_resume() const { return save->result; }
    };

    QCoro::Task<> initialize();
    // Files the loaded commands by identity; gives the write that clears asked for during
    // start-up need, if any.
    std::shared_ptr<Save> applyLoaded(CacheLoad loaded);
    void clearNow();
    void followSession();
    void connectivityChanged(bool connected);
    bool grantValid() const;
    ContinuityStatus failedStatus() const;
    // Asks for a write of the state as it will be when the write starts; writes run one at a
    // time, and requests made meanwhile share the next one.
    std::shared_ptr<Save> requestSave();
    void startNextSave();
    QCoro::Task<> finishSave(QFuture<CacheWriteResult> job, std::shared_ptr<Save> save);
    void dropCommands(const QList<QString>& commandIds,
                      std::optional<ContinuityStatus> statusBefore);
    void setSnapshot(std::optional<Json> snapshot);
    void applyAnswers(const std::map<QString, QString>& states);

    std::shared_ptr<CacheKeyStore> m_keyStore;
    std::shared_ptr<ConnectivitySource> m_connectivity;
    std::shared_ptr<ContinuityCacheFile> m_cacheFile;
    std::optional<ContinuityCacheCipher> m_cipher;
    QString m_cacheKeyError;
    // Never null; replaced whole, never changed, so that a reader may hold it meanwhile.
    std::shared_ptr<const std::optional<Json>> m_snapshot =
        std::make_shared<const std::optional<Json>>();
    std::shared_ptr<const QByteArray> m_snapshotText; // m_snapshot as the file keeps it
    std::optional<CacheIdentity> m_owner;             // whose commands the state holds
    std::optional<QString> m_grantSeen;               // the owner's offline grant last seen
    std::vector<FiledCommands> m_setAside;            // other identities' commands
    Gate m_ready;
    Gate m_started;
    // Clears asked for before the cache was loaded: whose commands they remove.
    std::vector<std::optional<CacheIdentity>> m_clearsBeforeLoad;
    bool m_replaying = false;
    int m_generation = 0; // counts clears, so answers to requests from before one are dropped
    bool m_writing = false;
    std::shared_ptr<Save> m_nextSave;
    CacheWriteQueue m_writes; // last: waits for its jobs before the members they use go
};

// The secure storage of the cache key; tests override it with a double.
inline const state::Provider<std::shared_ptr<CacheKeyStore>> continuityKeyStoreProvider{
    "continuityKeyStore", [](state::Ref&) -> std::shared_ptr<CacheKeyStore> {
        return std::make_shared<KeychainCacheKeyStore>();
    }};

// Connectivity as the platform reports it; tests override it with a switch.
inline const state::Provider<std::shared_ptr<ConnectivitySource>> connectivitySourceProvider{
    "connectivitySource", [](state::Ref&) -> std::shared_ptr<ConnectivitySource> {
        return std::make_shared<NetworkInformationConnectivity>();
    }};

// The cache file in the application-support directory.
inline const state::Provider<std::shared_ptr<ContinuityCacheFile>> continuityCacheFileProvider{
    "continuityCacheFile", [](state::Ref&) {
        return std::make_shared<ContinuityCacheFile>(ContinuityCacheFile::defaultPath());
    }};

inline const state::NotifierProvider<ContinuityNotifier> continuityProvider{"continuity"};

} // namespace kiv
