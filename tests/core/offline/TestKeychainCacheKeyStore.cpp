/*
 * Checks the keychain-backed store for the cache key in two environments that exclude each other.
 * Without a D-Bus session a read must end in a failure; inside a private keyring a key is created
 * once and then given back unchanged. A case skips itself where its environment is absent, so one
 * process runs at most one of them.
 */
#include "StandInFixture.h"

#include "core/offline/KeychainCacheKeyStore.h"

#include <QTest>

using namespace kiv;
using namespace kiv::testing;

namespace {

using Outcome = CacheKeyStore::ReadResult::Outcome;

bool insidePrivateKeyring() {
    return qEnvironmentVariable("KIV_PRIVATE_KEYRING") == QLatin1String("1");
}

} // namespace

class TestKeychainCacheKeyStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Where no secret service runs (as on a build machine), the store fails, and a failure
    // must never be taken for a missing entry, which would make a new key.
    void withoutSecretServiceTheStoreFails() {
        if (insidePrivateKeyring() || !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            QSKIP("A D-Bus session is running here; the case needs a machine without one.");
        KeychainCacheKeyStore store;
        const CacheKeyStore::ReadResult read = runToEnd(store.read(CacheKeyStore::entryName));
        QCOMPARE(int(read.outcome), int(Outcome::failed));
        QVERIFY(!read.error.isEmpty());
        const CacheKeyResult key = runToEnd(obtainCacheKey(store));
        QVERIFY(!key.key);
    }

    void keyCreatedOnceThenRead() {
        if (!insidePrivateKeyring())
            QSKIP("Runs only inside a private keyring (dbus-run-session and gnome-keyring-daemon "
                  "through with-private-keyring.sh), never against the user's own keychain.");
        KeychainCacheKeyStore store(QStringLiteral("kiv.continuity.cache.key.v1.test"));
        const CacheKeyStore::ReadResult missing = runToEnd(store.read(CacheKeyStore::entryName));
        // The case needs a keyring without this entry: a leftover key would be found here and
        // nothing would be created below.
        QCOMPARE(int(missing.outcome), int(Outcome::notFound));

        const CacheKeyResult created = runToEnd(obtainCacheKey(store));
        QVERIFY2(created.key, qPrintable(created.error));
        QCOMPARE(created.key->size(), 32);
        const CacheKeyStore::ReadResult stored = runToEnd(store.read(CacheKeyStore::entryName));
        QCOMPARE(int(stored.outcome), int(Outcome::found));
        // The stored text is URL-safe Base64 with its padding kept: 32 bytes are ten groups of
        // three and two over, so 10 × 4 + 4 = 44 characters.
        QCOMPARE(stored.text,
                 QString::fromLatin1(created.key->toBase64(QByteArray::Base64UrlEncoding)));

        const CacheKeyResult again = runToEnd(obtainCacheKey(store));
        QCOMPARE(again.key, created.key);
    }
};

QTEST_GUILESS_MAIN(TestKeychainCacheKeyStore)
#include "TestKeychainCacheKeyStore.moc"
