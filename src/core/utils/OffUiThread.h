#pragma once

#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <exception>
#include <functional>
#include <memory>

namespace kiv {

// Runs work on the application's thread pool and gives its result as a future; a coroutine that
// awaits it resumes on its own thread. The pool is waited for when the application ends, so no
// work outlives what it reads. An exception the work throws reaches the awaiting coroutine.
template <typename T> QFuture<T> offUiThread(std::function<T()> work) {
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, work = std::move(work)]() mutable {
        try {
            T result = work();
            // What the work holds goes before its waiter resumes, so that nothing it shared is
            // still shared when the waiter changes it.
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
