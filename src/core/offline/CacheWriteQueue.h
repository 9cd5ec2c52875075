#pragma once

#include "core/utils/OffUiThread.h"

#include <QFuture>
#include <QString>
#include <QThreadPool>

#include <functional>

namespace kiv {

// How a write of the cache ended.
struct CacheWriteResult {
    bool written = false;
    QString error = {}; // why not, when not written
};

// Runs the continuity cache's file work (encrypting, writing, deleting) on a thread of its
// own, one job at a time in the order given, so that the window never waits for the disk.
class CacheWriteQueue {
public:
    CacheWriteQueue();
    // Waits for every job given, so that nothing handed over is dropped at exit.
    ~CacheWriteQueue();
    CacheWriteQueue(const CacheWriteQueue&) = delete;
    CacheWriteQueue& operator=(const CacheWriteQueue&) = delete;

    // job runs on the queue's thread after every job given before it; an exception it throws
    // becomes a result that was not written.
    QFuture<CacheWriteResult> run(std::function<CacheWriteResult()> job);
    // The same for a job with a result of its own; an exception it throws reaches the waiter.
    template <class T> QFuture<T> compute(std::function<T()> job) {
        return offUiThread(std::move(job), m_pool);
    }

    // Blocks until every job given so far has ended.
    void waitForDone();

private:
    QThreadPool m_pool;
};

} // namespace kiv
