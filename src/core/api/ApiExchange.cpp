#include "core/api/ApiExchange.h"

#include <algorithm>

namespace kiv {

namespace {

std::optional<int> statusOf(const QNetworkReply& reply) {
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return std::nullopt;
    return status.toInt();
}

// Qt reports a refused status (404, 500, ...) as an error as well; those and the plain
// success code mean an answer arrived. Codes below 200 are failures of the transport itself.
bool isAnswerError(QNetworkReply::NetworkError error) {
    return error == QNetworkReply::NoError || int(error) >= 201;
}

TransportFailure::Kind kindOf(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::UnknownProxyError:
    // A write whose connection closed before any answer, which is not sent a second time.
    case QNetworkReply::ContentReSendError:
        return TransportFailure::Kind::ConnectionFailure;
    case QNetworkReply::TimeoutError:
        return TransportFailure::Kind::ConnectTimeout;
    case QNetworkReply::SslHandshakeFailedError:
        return TransportFailure::Kind::BadCertificate;
    case QNetworkReply::OperationCanceledError:
        return TransportFailure::Kind::Cancelled;
    default:
        return TransportFailure::Kind::Other;
    }
}

} // namespace

ApiExchange::ApiExchange(QNetworkReply* reply, Timeouts timeouts,
                         std::shared_ptr<CancellationHandle> cancellation, Body body)
    : m_reply(reply)
    , m_timeouts(timeouts)
    , m_cancellation(std::move(cancellation))
    , m_body(body) {
    // Plain HTTP has no handshake to tell that nothing was sent yet.
    m_connectionStood = reply->url().scheme() != QLatin1String("https");
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        abortWith(m_timerKind, m_timerKind == TransportFailure::Kind::ConnectTimeout
                                   ? QStringLiteral("The connection to the service timed out.")
                                   : QStringLiteral("The service did not answer in time."));
    });
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        const auto kind = m_phase == Phase::Connecting ? TransportFailure::Kind::ConnectTimeout
                          : m_phase == Phase::Sending  ? TransportFailure::Kind::SendTimeout
                                                       : TransportFailure::Kind::ReceiveTimeout;
        abortWith(kind, QStringLiteral("The service took too long to answer."));
    });
    if (m_timeouts.deadline.count() > 0)
        m_deadline.start(m_timeouts.deadline);
    // Without a limit Qt's network thread keeps piling up the answer (a refusal of gigabytes)
    // for as long as this thread does not read it.
    reply->setReadBufferSize(readBufferLimit);
    connect(reply, &QNetworkReply::encrypted, this, &ApiExchange::connectionStands);
    // Body bytes going out also show a standing connection (plain HTTP, a reused connection).
    connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64) {
        if (sent > 0)
            connectionStands();
    });
    connect(reply, &QNetworkReply::requestSent, this, &ApiExchange::requestSent);
    connect(reply, &QNetworkReply::metaDataChanged, this, &ApiExchange::headArrived);
    connect(reply, &QIODevice::readyRead, this, &ApiExchange::dataArrived);
    connect(reply, &QNetworkReply::finished, this, &ApiExchange::replyFinished);
    connect(reply, &QObject::destroyed, this, &ApiExchange::replyDestroyed);
    if (m_cancellation) {
        connect(m_cancellation.get(), &CancellationHandle::cancelled, this,
                [this] { abortWith(TransportFailure::Kind::Cancelled, m_cancellation->reason()); });
    }
    startTimer(m_timeouts.connect, TransportFailure::Kind::ConnectTimeout);
    if (reply->isFinished())
        replyFinished();
}

ApiExchange::~ApiExchange() {
    if (!m_reply)
        return;
    m_reply->disconnect(this);
    if (!m_reply->isFinished())
        m_reply->abort();
    m_reply->deleteLater();
}

int ApiExchange::statusCode() const {
    if (m_phase == Phase::Finished || !m_reply)
        return m_statusCode;
    return statusOf(*m_reply).value_or(0);
}

HttpHeaders ApiExchange::headers() const {
    if (m_phase == Phase::Finished || !m_reply)
        return m_headers;
    return m_reply->rawHeaderPairs();
}

QUrl ApiExchange::url() const {
    return m_reply ? m_reply->url() : m_url;
}

std::optional<TransportFailure> ApiExchange::failureWithoutAnswer() const {
    std::optional<TransportFailure> failure;
    if (m_abortKind) {
        failure = TransportFailure(*m_abortKind, std::nullopt, m_abortMessage);
    } else if (m_phase != Phase::Finished || (m_statusCode > 0 && isAnswerError(m_error))) {
        return std::nullopt;
    } else if (const auto kind = kindOf(m_error);
               kind == TransportFailure::Kind::ConnectionFailure) {
        // A refused connection is described by the caller's own sentence; Qt's wording adds
        // nothing.
        failure = TransportFailure(kind);
    } else {
        failure = TransportFailure(kind, std::nullopt,
                                   m_errorString.isEmpty() ? std::nullopt
                                                           : std::optional<QString>(m_errorString));
    }
    // Over TLS nothing of the request leaves before the connection stands.
    return m_connectionStood ? failure : failure->beforeSending();
}

QByteArray ApiExchange::takeAvailable() {
    if (m_abortKind || m_tooLarge)
        return {};
    QByteArray data = std::exchange(m_rest, {});
    if (m_reply && m_phase != Phase::Finished && m_reply->isOpen())
        data += m_reply->readAll();
    return data;
}

void ApiExchange::connectionStands() {
    m_connectionStood = true;
    if (m_phase == Phase::Connecting) {
        m_phase = Phase::Sending;
        m_timer.stop();
    }
}

void ApiExchange::requestSent() {
    m_connectionStood = true;
    if (m_phase > Phase::Sending)
        return;
    m_phase = Phase::AwaitingHead;
    startTimer(m_timeouts.receive, TransportFailure::Kind::ReceiveTimeout);
}

void ApiExchange::headArrived() {
    if (m_phase >= Phase::AwaitingBody || !m_reply)
        return;
    m_connectionStood = true;
    m_phase = Phase::AwaitingBody;
    const std::optional<int> status = statusOf(*m_reply);
    m_headReceived = status.has_value();
    m_errorAnswer = status && (*status < 200 || *status > 299);
    if (m_body == Body::Streamed && !m_errorAnswer && m_timeouts.streamMayPauseBeforeBody)
        m_timer.stop();
    else
        startTimer(m_timeouts.receive, TransportFailure::Kind::ReceiveTimeout);
    if (m_body == Body::Whole && !m_errorAnswer) {
        bool known = false;
        const qint64 length =
            m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && length > answerBodyLimit) {
            endTooLarge();
            return;
        }
        // Room for the whole body at once, instead of growing by doubling.
        if (known && length > 0)
            m_rest.reserve(qsizetype(length));
    }
    wake();
}

void ApiExchange::dataArrived() {
    if (m_phase == Phase::Finished)
        return;
    if (m_phase < Phase::AwaitingBody) {
        headArrived();
        if (m_phase == Phase::Finished)
            return;
    }
    m_phase = Phase::Receiving;
    if (m_errorAnswer) {
        keepErrorBody();
        if (m_rest.size() >= errorBodyLimit) {
            // Enough for any message: the rest of the refusal is never read.
            release(QNetworkReply::NoError, QString());
            return;
        }
    } else if (m_body == Body::Whole && !keepAnswerBody()) {
        endTooLarge();
        return;
    }
    startTimer(m_timeouts.receive, TransportFailure::Kind::ReceiveTimeout);
    wake();
}

void ApiExchange::keepErrorBody() {
    if (!m_reply || !m_reply->isOpen())
        return;
    m_rest += m_reply->read(std::max<qsizetype>(0, errorBodyLimit - m_rest.size()));
    // Whatever lies beyond the limit is dropped as it comes, so it never piles up.
    while (m_reply->bytesAvailable() > 0)
        m_reply->skip(m_reply->bytesAvailable());
}

bool ApiExchange::keepAnswerBody() {
    if (!m_reply || !m_reply->isOpen())
        return true;
    // Taken as it comes, since the limited read buffer would hold the rest back otherwise, and
    // measured before it is taken, so the kept body never grows past the limit.
    if (m_rest.size() + m_reply->bytesAvailable() > answerBodyLimit)
        return false;
    m_rest += m_reply->readAll();
    return true;
}

void ApiExchange::endTooLarge() {
    m_tooLarge = true;
    m_rest = QByteArray();
    release(QNetworkReply::NoError, QString());
}

void ApiExchange::replyFinished() {
    if (m_phase == Phase::Finished || !m_reply)
        return;
    if (m_errorAnswer) {
        keepErrorBody();
    } else if (m_body == Body::Streamed) {
        if (m_reply->isOpen())
            m_rest += m_reply->readAll();
    } else if (!keepAnswerBody()) {
        endTooLarge();
        return;
    }
    release(m_reply->error(), m_reply->errorString());
}

void ApiExchange::release(QNetworkReply::NetworkError error, const QString& errorString) {
    m_timer.stop();
    m_deadline.stop();
    m_statusCode = statusOf(*m_reply).value_or(0);
    m_headReceived = m_headReceived || m_statusCode > 0;
    m_headers = m_reply->rawHeaderPairs();
    m_url = m_reply->url();
    m_error = error;
    m_errorString = errorString;
    m_phase = Phase::Finished;
    QNetworkReply* reply = std::exchange(m_reply, nullptr);
    reply->disconnect(this);
    if (!reply->isFinished())
        reply->abort();
    reply->deleteLater();
    wake();
}

void ApiExchange::replyDestroyed() {
    if (m_phase == Phase::Finished)
        return;
    // The client went away with the request still running.
    m_timer.stop();
    m_deadline.stop();
    if (!m_abortKind) {
        m_abortKind = TransportFailure::Kind::Cancelled;
        m_abortMessage = QStringLiteral("The request was abandoned.");
    }
    m_phase = Phase::Finished;
    wake();
}

void ApiExchange::abortWith(TransportFailure::Kind kind, const QString& message) {
    if (m_phase == Phase::Finished || m_abortKind)
        return;
    m_abortKind = kind;
    m_abortMessage = message;
    if (m_reply)
        m_reply->abort(); // finishes the reply at once
}

void ApiExchange::startTimer(std::chrono::milliseconds limit, TransportFailure::Kind kind) {
    if (limit.count() <= 0) {
        m_timer.stop();
        return;
    }
    m_timerKind = kind;
    m_timer.start(limit);
}

void ApiExchange::wake() {
    m_changed = true;
    if (!m_waiter || m_wakeQueued)
        return;
    m_wakeQueued = true;
    // Resumed from the event loop, never from inside a signal of the reply.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_wakeQueued = false;
            if (auto waiter = std::exchange(m_waiter, nullptr))
                waiter.resume();
        },
        Qt::QueuedConnection);
}

} // namespace kiv
