#pragma once

#include <QByteArray>
#include <QString>

#include <QCoroTask>

#include <optional>

namespace kiv {

// Where the continuity cache key lives: the operating system's credential store in the
// application, a double in tests.
class CacheKeyStore {
public:
    static inline const QString entryName = QStringLiteral("kiv.continuity.cache.key.v1");

    struct ReadResult {
        enum class Outcome { found, notFound, failed };
        Outcome outcome = Outcome::failed;
        QString text = {};  // the entry's text when found
        QString error = {}; // why, when failed
    };

    virtual ~CacheKeyStore() = default;

    virtual QCoro::Task<ReadResult> read(QString entry) = 0;
    // None on success, else why it failed.
    virtual QCoro::Task<std::optional<QString>> write(QString entry, QString text) = 0;
};

// The cache key or why there is none.
struct CacheKeyResult {
    std::optional<QByteArray> key = {}; // 32 bytes
    QString error = {};
};

// Reads the key entry; only when the store says the entry does not exist is a new random key
// made and written (as base64url with "=" padding). Any other failure, and an entry that
// does not decode to 32 bytes, gives no key and leaves the entry alone, since replacing it
// would make the existing cache unreadable for good. Never throws.
QCoro::Task<CacheKeyResult> obtainCacheKey(CacheKeyStore& store);

} // namespace kiv
