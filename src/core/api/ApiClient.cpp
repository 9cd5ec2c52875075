/*
 * Turns a path, a body and per-request options into one HTTP request and its answer into an
 * ApiResponse, an ApiStream or a thrown TransportFailure. The verb methods go through send, which
 * resolves the address, to exchange, which waits for the whole answer; upload enters exchange with
 * a finished URL, and openStream waits only for the head. Both waiting paths share dispatch, which
 * merges headers and picks how the body is sent, and both pass a transport failure to the failure
 * hook before throwing it. The request hook should be set before the first request, since dispatch
 * reads it as each one leaves.
 */
#include "core/api/ApiClient.h"

#include "core/api/ApiExchange.h"
#include "core/config/AppConfig.h"

#include <QIODevice>
#include <QNetworkRequest>
#include <QPointer>

#include <algorithm>

namespace kiv {

namespace {

bool isSuccess(int status) {
    return status >= 200 && status <= 299;
}

// The comparison is case-sensitive, so a method given as "get" is handled as a write by dispatch.
bool isRead(const QByteArray& method) {
    return method == "GET" || method == "HEAD";
}

// A write's body that cannot be rewound. Qt's HTTP layer sends a request again, POST included,
// when its connection closes before any answer, after rewinding the body; a body that refuses
// the rewind makes it report the break instead, so the write reaches the service only once.
class OneShotBody : public QIODevice {
public:
    explicit OneShotBody(QByteArray bytes)
        : m_bytes(std::move(bytes)) {
        // Unbuffered keeps QIODevice from reading ahead, so m_offset stays in step with the
        // device's own position.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    // Qt by default buffers a sequential upload itself, which would put its own copy in place of
    // this device and its refusal to rewind.
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_bytes.size(); }
    bool reset() override { return false; }
    // Only a seek to the place already reached succeeds; once a byte has been read, going back to
    // 0 fails just as reset does.
    bool seek(qint64 position) override {
        return position == m_offset && QIODevice::seek(position);
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        // With 10 bytes and a maxSize of 8, the calls return 8, then 2, then 0.
        const qint64 count = std::min<qint64>(maxSize, m_bytes.size() - m_offset);
        if (count <= 0)
            return 0;
        std::copy_n(m_bytes.constData() + m_offset, count, data);
        m_offset += count;
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_offset = 0;
};

// The body decoded by its content type; none when a JSON body does not parse.
std::optional<Json> decodeBody(const QByteArray& raw, const QByteArray& contentType) {
    // An empty body gives a default Json inside the optional, not an empty optional, so a success
    // without content is not taken for an unreadable answer.
    if (raw.isEmpty())
        return Json();
    if (isJsonContentType(contentType))
        return parseJson(raw);
    // Text of another type becomes a JSON string, so this branch never fails.
    return Json(QString::fromUtf8(raw).toStdString());
}

QByteArray contentTypeOf(const HttpHeaders& headers) {
    for (const auto& [name, value] : headers) {
        if (name.compare("Content-Type", Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool isAbsoluteHttpUrl(const QString& path) {
    return path.startsWith(QLatin1String("https://"), Qt::CaseInsensitive) ||
           path.startsWith(QLatin1String("http://"), Qt::CaseInsensitive);
}

// A request deadline of 0 is still a set value, so it replaces the client's limit with none; only
// an unset one falls back to the client's.
ApiExchange::Timeouts timeoutsOf(const ApiClientOptions& options, const RequestOptions& request) {
    return {options.connectTimeout, options.receiveTimeout, options.streamsMayPauseBeforeBody,
            request.deadline.value_or(options.deadline)};
}

// The division is between integers, so the limit is shown in whole megabytes, rounded down.
const QString answerTooLargeMessage =
    QStringLiteral("The service's answer is larger than %1 MB and was not read.")
        .arg(ApiExchange::answerBodyLimit / (1024 * 1024));

} // namespace

ApiClientOptions ApiClientOptions::forService(const QUrl& baseUrl) {
    // Time-outs and deadline come from forTransfers, so a change there reaches the service client
    // too.
    ApiClientOptions options = forTransfers();
    options.baseUrl = baseUrl;
    options.defaultHeaders = {{"Content-Type", "application/json"}, {"Accept", "application/json"}};
    options.streamsMayPauseBeforeBody = true;
    return options;
}

ApiClientOptions ApiClientOptions::forTransfers() {
    using namespace std::chrono_literals;
    // The values are matched to the fields of ApiClientOptions by position; a field added in the
    // middle must be added here as well.
    return {QUrl(), 10s, 10s, {}, false, requestDeadline};
}

RequestOptions RequestOptions::withHeader(const QByteArray& name, const QByteArray& value) const {
    RequestOptions copy = *this;
    // Appending keeps earlier entries of the same name; dispatch sets them in order, so the last
    // one wins.
    copy.headers.append({name, value});
    return copy;
}

RequestOptions RequestOptions::withQuery(const QUrlQuery& items) const {
    RequestOptions copy = *this;
    // Replaces the query set so far rather than adding to it.
    copy.query = items;
    return copy;
}

RequestOptions RequestOptions::withResponseType(ResponseType type) const {
    RequestOptions copy = *this;
    copy.responseType = type;
    return copy;
}

RequestOptions RequestOptions::withCancellation(std::shared_ptr<CancellationHandle> handle) const {
    RequestOptions copy = *this;
    copy.cancellation = std::move(handle);
    return copy;
}

RequestOptions RequestOptions::withDeadline(std::chrono::milliseconds limit) const {
    RequestOptions copy = *this;
    copy.deadline = limit;
    return copy;
}

ApiClient::ApiClient(ApiClientOptions options, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options)) {
    m_network.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

ApiClient::~ApiClient() = default;

// With a base path of /api/, the path /items?page=2 and the query size=5 give
// /api/items?page=2&size=5.
QUrl ApiClient::resolve(const QString& path, const QUrlQuery& query) const {
    QString pathPart = path;
    QUrlQuery merged;
    if (const qsizetype mark = path.indexOf(QLatin1Char('?')); mark >= 0) {
        merged.setQuery(path.mid(mark + 1));
        pathPart = path.left(mark);
    }
    // Items are copied in encoded form, so an encoded "&" inside a value does not split it. A key
    // that is also in the path is added a second time, not replaced.
    for (const auto& [key, value] : query.queryItems(QUrl::FullyEncoded))
        merged.addQueryItem(key, value);

    QUrl url;
    if (m_options.baseUrl.isEmpty() || isAbsoluteHttpUrl(pathPart)) {
        url = QUrl(pathPart);
    } else {
        url = m_options.baseUrl.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment);
        QString basePath = url.path(QUrl::FullyEncoded);
        // Slashes are trimmed on both sides of the joint, so exactly one is left whether or not
        // the base or the path brings its own.
        while (basePath.endsWith(QLatin1Char('/')))
            basePath.chop(1);
        QString relative = pathPart;
        while (relative.startsWith(QLatin1Char('/')))
            relative.remove(0, 1);
        // The default mode of setPath would encode the percent sign of an already encoded path
        // again, turning %20 into %2520.
        url.setPath(basePath + QLatin1Char('/') + relative, QUrl::TolerantMode);
    }
    // Qt decodes "%2E" and the network layer then folds dot segments away with their
    // neighbour, so such a path would reach another endpoint: it is never sent.
    const QStringList segments = url.path(QUrl::FullyEncoded).split(QLatin1Char('/'));
    // The check covers the assembled path, base included, and compares whole segments: a name such
    // as a..b passes.
    if (segments.contains(QLatin1String(".")) || segments.contains(QLatin1String("..")))
        throw StateError(QStringLiteral("The request path holds a \".\" or \"..\" segment."));
    if (!merged.isEmpty())
        url.setQuery(merged);
    return url;
}

QNetworkReply* ApiClient::dispatch(const QByteArray& method, const QUrl& url,
                                   const std::optional<QByteArray>& body,
                                   const RequestOptions& options) {
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    // setRawHeader replaces an earlier value, so the order sets the precedence: client defaults,
    // then the request's headers, then whatever the hook sets.
    for (const auto& [name, value] : m_options.defaultHeaders)
        request.setRawHeader(name, value);
    for (const auto& [name, value] : options.headers)
        request.setRawHeader(name, value);
    if (m_requestHook)
        m_requestHook(request);

    if (!body && method == "GET")
        return m_network.get(request);
    // Reads hand over plain bytes, which Qt can rewind, so a read may be sent again after a broken
    // connection.
    if (isRead(method))
        return m_network.sendCustomRequest(request, method, body.value_or(QByteArray()));

    // A write without a body gets an empty OneShotBody too, so it takes the same path as the
    // others.
    auto* once = new OneShotBody(body.value_or(QByteArray()));
    // A length set by the caller or the hook is kept.
    if (!request.hasRawHeader("Content-Length"))
        request.setHeader(QNetworkRequest::ContentLengthHeader, once->size());
    QNetworkReply* reply = m_network.sendCustomRequest(request, method, once);
    // The reply reads from the body while sending, so the body has to live as long as the reply
    // and is deleted with it.
    once->setParent(reply);
    return reply;
}

void ApiClient::reportFailure(const TransportFailure& failure, const QNetworkRequest& sent) {
    if (m_failureHook)
        m_failureHook(failure, sent);
}

QCoro::Task<ApiResponse> ApiClient::get(QString path, RequestOptions options) {
    return send("GET", std::move(path), std::nullopt, std::move(options));
}

QCoro::Task<ApiResponse> ApiClient::post(QString path, std::optional<Json> body,
                                         RequestOptions options) {
    // No body stays distinct from a JSON null, which is sent as its own bytes.
    return send("POST", std::move(path), body ? std::optional(toJsonBytes(*body)) : std::nullopt,
                std::move(options));
}

QCoro::Task<ApiResponse> ApiClient::put(QString path, std::optional<Json> body,
                                        RequestOptions options) {
    return send("PUT", std::move(path), body ? std::optional(toJsonBytes(*body)) : std::nullopt,
                std::move(options));
}

QCoro::Task<ApiResponse> ApiClient::patch(QString path, std::optional<Json> body,
                                          RequestOptions options) {
    return send("PATCH", std::move(path), body ? std::optional(toJsonBytes(*body)) : std::nullopt,
                std::move(options));
}

QCoro::Task<ApiResponse> ApiClient::del(QString path, std::optional<Json> body,
                                        RequestOptions options) {
    return send("DELETE", std::move(path), body ? std::optional(toJsonBytes(*body)) : std::nullopt,
                std::move(options));
}

QCoro::Task<ApiResponse> ApiClient::send(QByteArray method, QString path,
                                         std::optional<QByteArray> body, RequestOptions options) {
    // This is no coroutine, so a StateError from resolve is thrown at the call itself, before
    // there is a task to await, and does not pass through the failure hook.
    QUrl url = resolve(path, options.query);
    return exchange(std::move(method), std::move(url), std::move(body), std::move(options));
}

QCoro::Task<ApiResponse> ApiClient::upload(QByteArray method, QUrl url, QByteArray body,
                                           RequestOptions options) {
    // Skips resolve but not dispatch, so the client's default headers and the request hook still
    // apply.
    return exchange(std::move(method), std::move(url), std::move(body), std::move(options));
}

QCoro::Task<ApiResponse> ApiClient::exchange(QByteArray method, QUrl url,
                                             std::optional<QByteArray> body,
                                             RequestOptions options) {
    // The client may be destroyed during a wait. Members are used directly only before the first
    // co_await; after it, access goes through this pointer.
    QPointer<ApiClient> self(this);
    if (options.cancellation && options.cancellation->isCancelled()) {
        const TransportFailure failure =
            TransportFailure(TransportFailure::Kind::Cancelled, std::nullopt,
                             options.cancellation->reason())
                .beforeSending();
        reportFailure(failure, QNetworkRequest());
        throw failure;
    }

    QNetworkReply* reply = dispatch(method, url, body, options);
    const QNetworkRequest sent = reply->request();
    ApiExchange call(reply, timeoutsOf(m_options, options), options.cancellation);
    // A change need not be the end of the answer, so the state is checked again after each one.
    while (!call.isFinished())
        co_await call.nextChange();

    std::optional<TransportFailure> failure = call.failureWithoutAnswer();
    ApiResponse response;
    if (!failure) {
        response.statusCode = call.statusCode();
        response.headers = call.headers();
        response.url = call.url();
        const QByteArray raw = call.takeAvailable();
        // A 200 with broken JSON ends as UnreadableAnswer; a 401 with the same body leaves the
        // chain without a failure and becomes ErrorStatus below, as does a refusal whose body is
        // too large.
        const bool success = isSuccess(response.statusCode);
        if (call.answerTooLarge()) {
            // Answered, like an unreadable answer, with the client's own words for the load.
            failure = TransportFailure(TransportFailure::Kind::UnreadableAnswer, response,
                                       answerTooLargeMessage);
        } else if (success && options.responseType == ResponseType::Bytes) {
            response.bytes = raw;
        } else if (auto decoded = decodeBody(raw, contentTypeOf(response.headers))) {
            response.body = std::move(*decoded);
        } else if (success) {
            // Answered: whatever the caller makes of it, this is no "unreachable".
            failure = TransportFailure(TransportFailure::Kind::UnreadableAnswer, response);
        }
        // A refusal whose JSON body is broken still counts as that refusal (a 401 must still
        // end the session); it just carries no body.
        if (!success)
            failure = TransportFailure(TransportFailure::Kind::ErrorStatus, response);
    }
    if (failure) {
        // The caller gets the failure even when the client is gone; only the hook is skipped.
        if (self)
            self->reportFailure(*failure, sent);
        throw *failure;
    }
    co_return response;
}

QCoro::Task<std::unique_ptr<ApiStream>> ApiClient::openStream(QByteArray method, QString path,
                                                              std::optional<QByteArray> body,
                                                              RequestOptions options) {
    QPointer<ApiClient> self(this);
    if (options.cancellation && options.cancellation->isCancelled()) {
        const TransportFailure failure(TransportFailure::Kind::Cancelled, std::nullopt,
                                       options.cancellation->reason());
        reportFailure(failure, QNetworkRequest());
        throw failure;
    }

    // Unlike in send, resolve runs inside the coroutine here, so its StateError reaches the caller
    // through the task.
    QNetworkReply* reply = dispatch(method, resolve(path, options.query), body, options);
    const QNetworkRequest sent = reply->request();
    auto exchange = std::make_unique<ApiExchange>(
        reply, timeoutsOf(m_options, options), options.cancellation, ApiExchange::Body::Streamed);
    while (!exchange->hasHead() && !exchange->isFinished())
        co_await exchange->nextChange();

    // Once a successful head is there the stream is handed out, even when the connection
    // broke right after it: what came with the head is read before the break is reported.
    std::optional<TransportFailure> failure;
    if (!exchange->receivedHead())
        failure = exchange->failureWithoutAnswer();
    // A refusal is not streamed: its body is read to the end so that the thrown failure can carry
    // it. If failureWithoutAnswer then reports a failure, that one is thrown instead of
    // ErrorStatus.
    if (!failure && !isSuccess(exchange->statusCode())) {
        while (!exchange->isFinished())
            co_await exchange->nextChange();
        failure = exchange->failureWithoutAnswer();
        if (!failure) {
            ApiResponse response;
            response.statusCode = exchange->statusCode();
            response.headers = exchange->headers();
            response.url = exchange->url();
            // A refusal with broken JSON keeps its status and gets a default Json as its body.
            response.body = decodeBody(exchange->takeAvailable(), contentTypeOf(response.headers))
                                .value_or(Json());
            failure = TransportFailure(TransportFailure::Kind::ErrorStatus, response);
        }
    }
    if (failure) {
        if (self)
            self->reportFailure(*failure, sent);
        throw *failure;
    }
    // The exchange passes to the stream, which owns it from here on; this method no longer reports
    // what happens to it.
    co_return std::make_unique<ApiStream>(std::move(exchange));
}

} // namespace kiv
