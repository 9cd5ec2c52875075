/*
 * Runs jobs on a pool of one thread and turns whatever a job given to run() throws into a failed
 * result, so that its caller reads the outcome from the future.
 */
#include "core/offline/CacheWriteQueue.h"

#include <exception>

namespace kiv {

CacheWriteQueue::CacheWriteQueue() {
    // One thread: jobs run in the order they were given.
    m_pool.setMaxThreadCount(1);
}

CacheWriteQueue::~CacheWriteQueue() {
    m_pool.waitForDone();
}

QFuture<CacheWriteResult> CacheWriteQueue::run(std::function<CacheWriteResult()> job) {
    return compute<CacheWriteResult>([job = std::move(job)]() -> CacheWriteResult {
        try {
            return job();
        } catch (const std::exception& e) {
            return {false, QString::fromUtf8(e.what())};
        } catch (...) {
            // What is not a std::exception carries no text to pass on.
            return {false, QStringLiteral("The cache could not be written.")};
        }
    });
}

void CacheWriteQueue::waitForDone() {
    m_pool.waitForDone();
}

} // namespace kiv
