/*
 * Takes the cache key from the store, or makes and saves one when the store has no entry. A key is
 * returned only after its entry decoded to the right size or its write succeeded; reported
 * failures and standard exceptions become a result without a key.
 */
#include "core/offline/CacheKeyStore.h"

#include "core/offline/ContinuityCacheCipher.h"

#include <exception>

namespace kiv {

// The coroutine holds store by reference across its suspensions, so store must outlive the task.
QCoro::Task<CacheKeyResult> obtainCacheKey(CacheKeyStore& store) {
    try {
        const CacheKeyStore::ReadResult read = co_await store.read(CacheKeyStore::entryName);
        using Outcome = CacheKeyStore::ReadResult::Outcome;
        if (read.outcome == Outcome::failed)
            co_return CacheKeyResult{std::nullopt, read.error};
        if (read.outcome == Outcome::found) {
            const auto decoded = QByteArray::fromBase64Encoding(
                read.text.toLatin1(),
                QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded || decoded.decoded.size() != ContinuityCacheCipher::keyBytes)
                co_return CacheKeyResult{std::nullopt,
                                         QStringLiteral("The stored cache key is malformed.")};
            co_return CacheKeyResult{decoded.decoded, {}};
        }
        const QByteArray key = ContinuityCacheCipher::generateKey();
        const QString text = QString::fromLatin1(key.toBase64(QByteArray::Base64UrlEncoding));
        // A key that was not saved is withheld: a cache sealed with it could not be opened after a
        // restart.
        if (const auto error = co_await store.write(CacheKeyStore::entryName, text))
            co_return CacheKeyResult{std::nullopt, *error};
        co_return CacheKeyResult{key, {}};
    } catch (const std::exception& e) {
        co_return CacheKeyResult{std::nullopt, QString::fromUtf8(e.what())};
    }
}

} // namespace kiv
