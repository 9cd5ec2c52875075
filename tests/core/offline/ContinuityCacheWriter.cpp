// Captures offline commands through the continuity notifier until it is killed, a few at a
// time so that captures arrive while a write is under way, printing "captured <command id>"
// for each capture once it reports success. Usage:
//   ContinuityCacheWriter <cache path> <key as hex> <note bytes per command>
#include "MemoryKeyStore.h"

#include "core/api/ApiSession.h"
#include "core/offline/ContinuityNotifier.h"
#include "core/state/ProviderContainer.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

using namespace kiv;

namespace {

class Offline : public ConnectivitySource {
public:
    bool isConnected() const override { return false; }
};

constexpr int capturesInFlight = 3;

// One of the writers in flight: captures, waits for the save, and captures again until killed.
QCoro::Task<> keepCapturing(ContinuityNotifier& continuity, int size) {
    for (;;) {
        try {
            // Named before the wait: GCC 12 destroys an aggregate made in a co_await twice.
            Json payload = Json::object();
            payload["countedQuantity"] = "12.0";
            payload["note"] = std::string(size, 'n');
            OfflineCapture request{.commandType = QStringLiteral("cycle_count_observation"),
                                   .resourceType = QStringLiteral("stocktake_session"),
                                   .resourceId = QStringLiteral("session-1"),
                                   .lastKnownVersion = 1,
                                   .payload = std::move(payload)};
            auto capturing = continuity.capture(std::move(request));
            const OfflineCommand command = co_await std::move(capturing);
            std::printf("captured %s\n", qPrintable(command.commandId));
            std::fflush(stdout);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "capture failed: %s\n", e.what());
            QCoreApplication::exit(1);
            co_return;
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    const QString path = args.at(1);
    const QByteArray key = QByteArray::fromHex(args.at(2).toLatin1());
    const int noteBytes = args.at(3).toInt();

    auto keys = std::make_shared<testing::MemoryKeyStore>();
    keys->entries[CacheKeyStore::entryName] =
        QString::fromLatin1(key.toBase64(QByteArray::Base64UrlEncoding));
    state::ProviderContainer container;
    container.overrideWith(continuityKeyStoreProvider,
                           [keys](state::Ref&) -> std::shared_ptr<CacheKeyStore> { return keys; });
    container.overrideWith(connectivitySourceProvider,
                           [](state::Ref&) -> std::shared_ptr<ConnectivitySource> {
                               return std::make_shared<Offline>();
                           });
    container.overrideWith(continuityCacheFileProvider, [path](state::Ref&) {
        return std::make_shared<ContinuityCacheFile>(path);
    });
    apiSessionProvider.set(
        container,
        ApiSession{.accessToken = "token",
                   .userId = "user-1",
                   .tenantId = "tenant-1",
                   .companyId = QStringLiteral("company-1"),
                   .storeId = QStringLiteral("store-1"),
                   .deviceId = "host-1",
                   .offlineAuthorization = QStringLiteral("ofa_writer"),
                   .offlineAuthorizationExpiresAt = QDateTime::currentDateTimeUtc().addDays(1)});
    ContinuityNotifier& continuity = continuityProvider.notifier(container);
    for (int i = 0; i < capturesInFlight; ++i)
        keepCapturing(continuity, noteBytes);
    return app.exec();
}
