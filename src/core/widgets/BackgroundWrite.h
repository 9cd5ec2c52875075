#pragma once

#include "core/api/ApiException.h"
#include "core/api/TransportFailure.h"
#include "core/config/AppConfig.h"
#include "core/widgets/WidgetCallback.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace kiv {

// The failure text of a write whose answer was refused or could not be read.
inline QString backgroundWriteFailureText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const TransportFailure& failure) {
        return ApiException::fromHttpError(failure).message;
    } catch (...) {
        // An answer the readers refuse is no saved change either.
        return QStringLiteral("The service's answer could not be read.");
    }
}

// Whether a failed write may still have been carried out: the service answered with success
// (an answer that could not be read) or the answer never came. A refusal, a cancellation and
// a check that failed before sending mean nothing was written.
inline bool writeMayHaveLanded(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const TransportFailure& failure) {
        return failure.kind() != TransportFailure::Kind::ErrorStatus &&
               failure.kind() != TransportFailure::Kind::Cancelled;
    } catch (const StateError&) {
        return false;
    } catch (...) {
        return true; // the answer came but its reading failed
    }
}

// Runs a control's write to its end: whether it reached the service, false when it threw
// (logged, never escaping into the event loop).
inline QCoro::Task<bool> awaitControlWrite(std::function<QCoro::Task<bool>()> write) {
    try {
        QCoro::Task<bool> writing = write();
        co_return co_await std::move(writing);
    } catch (const std::exception& error) {
        qCritical("Unhandled error in a control's write: %s", error.what());
    } catch (...) {
        qCritical("Unhandled error in a control's write");
    }
    co_return false;
}

namespace detail {

template <typename T> struct BackgroundWriteDone { using type = std::function<void(const T&)>; };
template <> struct BackgroundWriteDone<void> { using type = std::function<void()>; };

template <typename T>
QCoro::Task<> awaitBackgroundWrite(QPointer<QObject> page, QCoro::Task<T> task,
                                   typename BackgroundWriteDone<T>::type onDone,
                                   std::function<void(const QString&)> onFailure) {
    std::exception_ptr error;
    std::optional<std::conditional_t<std::is_void_v<T>, std::monostate, T>> result;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            result.emplace();
        } else {
            result.emplace(co_await std::move(task));
        }
    } catch (...) {
        error = std::current_exception();
    }
    if (!page)
        co_return;
    if (error)
        invokeWidgetCallback(onFailure, backgroundWriteFailureText(error));
    else if constexpr (std::is_void_v<T>)
        invokeWidgetCallback(onDone);
    else
        invokeWidgetCallback(onDone, *result);
}

} // namespace detail

// Runs a write without awaiting it. Its outcome reaches the page only while the page lives:
// onDone with the result, or onFailure with the text to show (the service's message, or that
// its answer could not be read). Nothing thrown by the write or the callbacks escapes.
//
//   runInBackground(this, notifier.addBrand(draft),
//       [this](const Brand& stored) { ... }, [this](const QString& failure) { ... });
template <typename T>
void runInBackground(QObject* page, QCoro::Task<T> task,
                     typename detail::BackgroundWriteDone<T>::type onDone,
                     std::function<void(const QString&)> onFailure) {
    detail::awaitBackgroundWrite<T>(QPointer<QObject>(page), std::move(task), std::move(onDone),
                                    std::move(onFailure));
}

} // namespace kiv
