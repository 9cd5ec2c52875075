#pragma once

#include "core/api/ApiResponse.h"
#include "core/api/CancellationHandle.h"
#include "core/api/TransportFailure.h"

#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <coroutine>
#include <memory>
#include <optional>

namespace kiv {

// One request in flight. Enforces the client's time-outs and the caller's cancellation on the
// reply and wakes the coroutine that waits on it. Owned by that coroutine (or by the ApiStream
// it hands out), so it outlives every wait on it.
//
// The connect time-out runs until the connection stands; the receive time-out bounds the wait
// for the head once the request is sent and each gap between chunks of the body, the wait for
// the first chunk included. Only a streamed answer, when the time-outs allow it, may stay
// quiet between the head and the first chunk, which is what keeps a quiet event stream open.
//
// The deadline bounds the whole exchange, from the request's start to the end of its body, so
// a body that trickles in never holds a load open; a long-lived stream goes without one.
//
// The body of an answer outside 200 to 299 is kept only up to errorBodyLimit bytes: the answer
// ends there, so a refusal of any size costs little memory. A success answer read whole may
// hold at most answerBodyLimit bytes: a larger one ends as soon as it passes the limit (or at
// its head, when its length says so) and is reported as too large, unread. Qt holds at most
// readBufferLimit bytes that have not been read yet, also while the event loop is busy
// elsewhere.
class ApiExchange : public QObject {
    Q_OBJECT
public:
    struct Timeouts {
        std::chrono::milliseconds connect{0}; // 0: no limit
        std::chrono::milliseconds receive{0};
        bool streamMayPauseBeforeBody = true;
        std::chrono::milliseconds deadline{0}; // 0: no limit
    };
    enum class Body { Whole, Streamed };
    static constexpr qsizetype errorBodyLimit = 16 * 1024;
    // Ten times the largest answer the service gives (a 10,000-line report, about 3 MiB).
    static constexpr qsizetype answerBodyLimit = 32 * 1024 * 1024;
    static constexpr qint64 readBufferLimit = 1024 * 1024;

    ApiExchange(QNetworkReply* reply, Timeouts timeouts,
                std::shared_ptr<CancellationHandle> cancellation, Body body = Body::Whole);
    ~ApiExchange() override;

    bool hasHead() const { return m_phase >= Phase::AwaitingBody; }
    // The head of an answer arrived (also when the exchange has ended since).
    bool receivedHead() const { return m_headReceived; }
    bool isFinished() const { return m_phase == Phase::Finished; }
    // A success answer read whole ended because its body is larger than answerBodyLimit.
    bool answerTooLarge() const { return m_tooLarge; }

    // Once finished or once the head is there: the status, 0 without an answer.
    int statusCode() const;
    HttpHeaders headers() const;
    QUrl url() const;

    // The failure that left this exchange without an answer (time-out, cancellation, no
    // connection); none once an answer has arrived or while it may still come. It says the
    // request did not arrive when the exchange ended before its connection stood.
    std::optional<TransportFailure> failureWithoutAnswer() const;
    // The body bytes received and not taken yet; nothing after a time-out or cancellation.
    QByteArray takeAvailable();

    // co_await nextChange(): resumes (from the event loop) after the head, a chunk or the end.
    struct ChangeAwaiter {
        ApiExchange* exchange;
        bool await_ready() const noexcept { return exchange->m_changed; }
        void await_suspend(std::coroutine_handle<> waiter) noexcept { exchange->m_waiter = waiter; }
        void await_resume() const noexcept { exchange->m_changed = false; }
    };
    ChangeAwaiter nextChange() { return ChangeAwaiter{this}; }

private:
    enum class Phase { Connecting, Sending, AwaitingHead, AwaitingBody, Receiving, Finished };

    void connectionStands();
    void requestSent();
    void headArrived();
    void dataArrived();
    void replyFinished();
    void replyDestroyed();
    // Keeps what the answer has told so far and lets the reply go.
    void release(QNetworkReply::NetworkError error, const QString& errorString);
    void keepErrorBody();
    // Takes what Qt holds of a success answer read whole; false once it is too large.
    bool keepAnswerBody();
    void endTooLarge();
    void abortWith(TransportFailure::Kind kind, const QString& message);
    void startTimer(std::chrono::milliseconds limit, TransportFailure::Kind kind);
    void wake();

    QPointer<QNetworkReply> m_reply;
    Timeouts m_timeouts;
    std::shared_ptr<CancellationHandle> m_cancellation;
    Body m_body;
    bool m_headReceived = false;
    bool m_connectionStood = false; // from then on the request may have reached the service
    bool m_errorAnswer = false;
    bool m_tooLarge = false;
    QTimer m_timer;
    QTimer m_deadline;
    TransportFailure::Kind m_timerKind = TransportFailure::Kind::ConnectTimeout;
    Phase m_phase = Phase::Connecting;

    std::optional<TransportFailure::Kind> m_abortKind;
    QString m_abortMessage;

    // Kept from the reply when it finishes, since it is released then.
    int m_statusCode = 0;
    HttpHeaders m_headers;
    QUrl m_url;
    QNetworkReply::NetworkError m_error = QNetworkReply::NoError;
    QString m_errorString;
    QByteArray m_rest;

    bool m_changed = false;
    bool m_wakeQueued = false;
    std::coroutine_handle<> m_waiter;
};

} // namespace kiv
