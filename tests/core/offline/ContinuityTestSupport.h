#pragma once

#include "FailingCacheFile.h"
#include "MemoryKeyStore.h"
#include "StandInFixture.h"

#include "core/api/OfflineAuthorization.h"
#include "core/offline/ContinuityCacheCipher.h"
#include "core/offline/ContinuityNotifier.h"
#include "standin/OfflineRoutes.h"

#include <QDir>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTimer>

#include <coroutine>
#include <map>
#include <memory>
#include <vector>

namespace kiv::testing {

// Connectivity the test switches.
class SwitchConnectivity : public ConnectivitySource {
public:
    explicit SwitchConnectivity(bool connected = true)
        : m_connected(connected) {}
    bool isConnected() const override { return m_connected; }
    void set(bool connected) {
        m_connected = connected;
        Q_EMIT connectivityChanged(connected);
    }

private:
    bool m_connected;
};

inline const QString demoEmail = QStringLiteral("demo@kiv.test");
inline const QString testDevice = QStringLiteral("offline-test-device");
inline const QString centralCompany = QStringLiteral("b1000000-0000-4000-8000-000000000001");
inline const QString centralStore = QStringLiteral("c1000000-0000-4000-8000-000000000001");
inline const QString northCompany = QStringLiteral("b1000000-0000-4000-8000-000000000002");
inline const QString northStore = QStringLiteral("c1000000-0000-4000-8000-000000000003");

// The payload of an adjustment draft that the service can file in the store: 5 more of a
// seeded variant in one of the store's bins.
inline Json fileableAdjustment(const QString& storeId = centralStore) {
    const char* bin = storeId == northStore ? "f1000000-0000-4000-8000-000000000009"
                                            : "f1000000-0000-4000-8000-000000000001";
    return Json{{"productVariantId", "a4000000-0000-4000-8000-000000000001"},
                {"stockLocationId", bin},
                {"quantityDelta", "5.0"},
                {"reason", "Damaged"},
                {"reference", "MAN-1"}};
}

// The key of the write a command was captured from; empty when it carries none.
inline QString onlineKeyOf(const OfflineCommand& command) {
    const Json payload = command.payload.json();
    const auto key = payload.find(onlineIdempotencyKeyField);
    return key != payload.end() && key->is_string() ? toQString(key->get<std::string>())
                                                    : QString();
}

// The command's payload as compact text, without the key of the write it was captured from.
inline QByteArray payloadWithoutOnlineKey(const OfflineCommand& command) {
    Json payload = command.payload.json();
    payload.erase(onlineIdempotencyKeyField);
    return QByteArray::fromStdString(payload.dump());
}

// The in-process stand-in, a key store, a connectivity switch and a cache file in a
// temporary directory; another container on the same doubles plays a restart.
class ContinuityFixture : public StandInFixture {
public:
    explicit ContinuityFixture(
        std::chrono::milliseconds receiveTimeout = std::chrono::milliseconds(10000))
        : StandInFixture(receiveTimeout)
        , keyStore(std::make_shared<MemoryKeyStore>())
        , connectivity(std::make_shared<SwitchConnectivity>())
        , cacheFile(std::make_shared<FailingCacheFile>(
              QDir(directory.path()).filePath(ContinuityCacheFile::fileName))) {
        configure(container);
    }

    void configure(state::ProviderContainer& c) {
        c.overrideWith(
            continuityKeyStoreProvider,
            [store = keyStore](state::Ref&) -> std::shared_ptr<CacheKeyStore> { return store; });
        c.overrideWith(connectivitySourceProvider,
                       [source = connectivity](state::Ref&) -> std::shared_ptr<ConnectivitySource> {
                           return source;
                       });
        c.overrideWith(continuityCacheFileProvider,
                       [file = cacheFile](state::Ref&) -> std::shared_ptr<ContinuityCacheFile> {
                           return file;
                       });
        if (&c != &container) {
            c.overrideWith(apiClientOptionsProvider, [url = server.baseUrl()](state::Ref&) {
                return ApiClientOptions::forService(url);
            });
        }
    }

    ContinuityNotifier& continuity(state::ProviderContainer& c) {
        return continuityProvider.notifier(c);
    }
    ContinuityNotifier& continuity() { return continuity(container); }
    const ContinuityState& stateOf(state::ProviderContainer& c) {
        return c.read(continuityProvider);
    }
    const ContinuityState& state() { return stateOf(container); }

    // Signs the demo account in on the stand-in and selects storeId with a fresh offline
    // authorization, as the sign-in does.
    ApiSession signIn(state::ProviderContainer& c, const QString& companyId = centralCompany,
                      const QString& storeId = centralStore) {
        const auto client = c.read(apiClientProvider);
        const ApiResponse login = runToEnd(client->post(QStringLiteral("/api/v1/auth/login"),
                                                        Json{{"email", toStd(demoEmail)},
                                                             {"password", toStd(standInPassword)},
                                                             {"device_id", toStd(testDevice)}}));
        ApiSession session{.accessToken =
                               toQString(login.body.at("access_token").get<std::string>()),
                           .userId = toQString(login.body.at("user_id").get<std::string>()),
                           .tenantId = toQString(login.body.at("tenant_id").get<std::string>()),
                           .companyId = companyId,
                           .storeId = storeId,
                           .deviceId = testDevice};
        apiSessionProvider.set(c, session);
        return grantFor(c, companyId, storeId);
    }
    ApiSession signIn() { return signIn(container); }

    // Selects another store of the signed-in session and gets its offline authorization.
    ApiSession grantFor(state::ProviderContainer& c, const QString& companyId,
                        const QString& storeId) {
        ApiSession session = c.read(apiSessionProvider)
                                 ->copyWith({.companyId = companyId,
                                             .storeId = storeId,
                                             .clearOfflineAuthorization = true});
        apiSessionProvider.set(c, session);
        const OfflineAuthorization grant =
            runToEnd(requestOfflineAuthorization(c.read(apiClientProvider), testDevice));
        session = session.copyWith({.offlineAuthorization = grant.grant,
                                    .offlineAuthorizationExpiresAt = grant.expiresAt});
        apiSessionProvider.set(c, session);
        return session;
    }

    // Replaces the session's expiry, leaving the authorization text as it is.
    void setGrantExpiry(state::ProviderContainer& c, const QDateTime& expiresAt) {
        apiSessionProvider.set(
            c, c.read(apiSessionProvider)->copyWith({.offlineAuthorizationExpiresAt = expiresAt}));
    }

    // Reads the continuity provider and waits until start-up has run all its steps.
    ContinuityNotifier& startContinuity(state::ProviderContainer& c) {
        ContinuityNotifier& notifier = continuity(c);
        runToEnd(notifier.whenStarted());
        return notifier;
    }
    ContinuityNotifier& startContinuity() { return startContinuity(container); }

    static QString storeOf(state::ProviderContainer& c) {
        const std::optional<ApiSession>& session = c.read(apiSessionProvider);
        return session && session->storeId ? *session->storeId : centralStore;
    }

    OfflineCommand capture(state::ProviderContainer& c, const QString& resourceId,
                           qint64 lastKnownVersion = 1,
                           const QString& commandType = QStringLiteral("adjustment_draft")) {
        return runToEnd(continuity(c).capture({.commandType = commandType,
                                               .resourceType = QStringLiteral("inventory_balance"),
                                               .resourceId = resourceId,
                                               .lastKnownVersion = lastKnownVersion,
                                               .payload = fileableAdjustment(storeOf(c))}));
    }
    OfflineCommand capture(const QString& resourceId, qint64 lastKnownVersion = 1) {
        return capture(container, resourceId, lastKnownVersion);
    }

    // The decrypted plaintext of the cache file; null when it is missing or does not open.
    Json plaintext() const {
        const auto text = cacheFile->read();
        if (!text)
            return Json();
        const auto opened = ContinuityCacheCipher(keyStore->key()).open(*text);
        if (!opened)
            return Json();
        return parseJson(*opened).value_or(Json());
    }

    int replayRequests() const { return int(requestsTo(ContinuityNotifier::replayPath).size()); }

    QTemporaryDir directory;
    std::shared_ptr<MemoryKeyStore> keyStore;
    std::shared_ptr<SwitchConnectivity> connectivity;
    std::shared_ptr<FailingCacheFile> cacheFile;
};

// The states of the commands in list order, as "resourceId=state".
inline QStringList statesOf(const ContinuityState& state) {
    QStringList out;
    for (const OfflineCommand& command : state.commands)
        out.append(command.resourceId.value_or(QString()) + QLatin1Char('=') + command.state);
    return out;
}

} // namespace kiv::testing
