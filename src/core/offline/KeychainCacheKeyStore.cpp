/*
 * Reads and writes text entries in the credential store by awaiting qtkeychain jobs. Both methods
 * set up a job, await run() and then turn the job's error code into a result, so a failed job
 * comes back as a value.
 */
#include "core/offline/KeychainCacheKeyStore.h"

#include <qt6keychain/keychain.h>

#include <QCoroSignal>

#include <memory>

namespace kiv {

namespace {

// Starts the job and waits for its end; a job may also end inside start().
QCoro::Task<> run(QKeychain::Job& job) {
    bool finished = false;
    // Connected before start(): a job that ends inside it has already emitted finished, and
    // waiting for the signal afterwards would never end.
    const auto connection =
        QObject::connect(&job, &QKeychain::Job::finished, &job, [&finished] { finished = true; });
    job.start();
    if (!finished)
        co_await qCoro(&job, &QKeychain::Job::finished);
    QObject::disconnect(connection);
}

} // namespace

KeychainCacheKeyStore::KeychainCacheKeyStore(QString service)
    : m_service(std::move(service)) {}

QCoro::Task<CacheKeyStore::ReadResult> KeychainCacheKeyStore::read(QString entry) {
    auto job = std::make_unique<QKeychain::ReadPasswordJob>(m_service);
    // The unique_ptr owns the job, whose error and text are read after it has finished, so it must
    // not delete itself.
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(entry);
    co_await run(*job);
    switch (job->error()) {
    case QKeychain::NoError:
        co_return ReadResult{ReadResult::Outcome::found, job->textData(), {}};
    // Kept apart from a failure, so that the caller can tell an absent entry from a store that
    // could not be read.
    case QKeychain::EntryNotFound:
        co_return ReadResult{ReadResult::Outcome::notFound, {}, {}};
    default:
        co_return ReadResult{ReadResult::Outcome::failed, {}, job->errorString()};
    }
}

QCoro::Task<std::optional<QString>> KeychainCacheKeyStore::write(QString entry, QString text) {
    auto job = std::make_unique<QKeychain::WritePasswordJob>(m_service);
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(entry);
    job->setTextData(text);
    co_await run(*job);
    if (job->error() != QKeychain::NoError)
        co_return job->errorString();
    co_return std::nullopt;
}

} // namespace kiv
