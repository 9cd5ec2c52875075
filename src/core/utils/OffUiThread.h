#pragma once

#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <exception>
#include <functional>
#include <memory>

namespace kiv {

// Runs work on a thread pool (the application's unless another is given) and gives its result
// as a future; a coroutine that awaits it resumes on its own thread. The application's pool is
// waited for when the application ends, so no work outlives what it reads; another pool's owner
// waits for it. An exception the work throws reaches the awaiting coroutine.
template <typename T>
QFuture<T> offUiThread(std::function<T()> work,
                       QThreadPool& pool = *QThreadPool::globalInstance()) {
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    pool.start([promise, work = std::move(work)]() mutable {
        try {
            T result = work();
            // What the work holds goes before its waiter resumes, so that nothing it shared is
            // still shared when the waiter changes it (a list still shared then would be copied
            // whole by the waiter's next change to it).
            work = nullptr;
            promise->addResult(std::move(result));
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return future;
}

} // namespace kiv
