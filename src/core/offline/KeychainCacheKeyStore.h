#pragma once

#include "core/offline/CacheKeyStore.h"

namespace kiv {

// The cache key in the operating system's credential store through qtkeychain, never in
// qtkeychain's plain-text fallback.
class KeychainCacheKeyStore : public CacheKeyStore {
public:
    explicit KeychainCacheKeyStore(QString service = entryName);

    QCoro::Task<ReadResult> read(QString entry) override;
    QCoro::Task<std::optional<QString>> write(QString entry, QString text) override;

private:
    QString m_service;
};

} // namespace kiv
