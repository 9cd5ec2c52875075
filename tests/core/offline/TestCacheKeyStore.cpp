/*
 * Checks how a cache key is obtained from a key store: a missing entry makes a new 32-byte key and
 * writes it, a usable entry is read back, and a store or entry that fails gives an error and no
 * key. Every test goes through obtain(), which turns the coroutine into a plain call, and then
 * compares the result with the entries and the write count the in-memory store was left with.
 */
#include "MemoryKeyStore.h"

#include <QEventLoop>
#include <QTest>

using namespace kiv;
using namespace kiv::testing;

namespace {

CacheKeyResult obtain(MemoryKeyStore& store) {
    QEventLoop loop;
    std::optional<CacheKeyResult> result;
    auto wait = [&]() -> QCoro::Task<> {
        result = co_await obtainCacheKey(store);
        loop.quit();
    };
    auto waiting = wait();
    // When the store answers without suspending, quit() has already been called, which has no
    // effect on a loop not yet running; exec() would then never return.
    if (!result)
        loop.exec();
    return *result;
}

} // namespace

class TestCacheKeyStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void missingEntryCreatesAKey() {
        MemoryKeyStore store;
        const CacheKeyResult result = obtain(store);
        QVERIFY(result.key);
        QCOMPARE(result.key->size(), 32);
        QCOMPARE(store.writes, 1);
        const QString text = store.entries.at(QStringLiteral("kiv.continuity.cache.key.v1"));
        QCOMPARE(text, QString::fromLatin1(result.key->toBase64(QByteArray::Base64UrlEncoding)));
        // 32 bytes make ten groups of three and two bytes over: eleven groups of four characters,
        // the last with one '='.
        QCOMPARE(text.size(), 44);
        QVERIFY(text.endsWith(QLatin1Char('=')));
    }

    void storedKeyIsRead() {
        MemoryKeyStore store;
        const CacheKeyResult first = obtain(store);
        const CacheKeyResult second = obtain(store);
        QCOMPARE(second.key, first.key);
        QCOMPARE(store.writes, 1);
    }

    void unusableStoreGivesNoKey_data() {
        QTest::addColumn<QString>("entry"); // empty: none stored
        QTest::addColumn<bool>("readFails");
        QTest::addColumn<bool>("writeFails");
        QTest::newRow("store refuses the read") << "" << true << false;
        QTest::newRow("store refuses the read of an entry") << "AAAA" << true << false;
        QTest::newRow("new key cannot be written") << "" << false << true;
        QTest::newRow("entry is not base64url") << "not a key!" << false << false;
        QTest::newRow("entry too short") << "c2hvcnQ=" << false << false;
        // 33 bytes also encode to 44 characters, as a valid key does, so the length has to be
        // judged after decoding.
        QTest::newRow("entry too long")
            << QString::fromLatin1(QByteArray(33, 'k').toBase64(QByteArray::Base64UrlEncoding))
            << false << false;
    }

    // Any failure but a missing entry leaves the entry alone: a new key would orphan the
    // cache written under the old one.
    void unusableStoreGivesNoKey() {
        QFETCH(QString, entry);
        QFETCH(bool, readFails);
        QFETCH(bool, writeFails);
        MemoryKeyStore store;
        if (!entry.isEmpty())
            store.entries[CacheKeyStore::entryName] = entry;
        store.readFails = readFails;
        store.writeFails = writeFails;
        const auto before = store.entries;
        const CacheKeyResult result = obtain(store);
        QVERIFY(!result.key);
        QVERIFY(!result.error.isEmpty());
        QCOMPARE(store.entries, before);
        QCOMPARE(store.writes, writeFails ? 1 : 0);
    }
};

QTEST_GUILESS_MAIN(TestCacheKeyStore)
#include "TestCacheKeyStore.moc"
