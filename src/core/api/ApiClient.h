#pragma once

#include "core/api/ApiResponse.h"
#include "core/api/ApiStream.h"
#include "core/api/CancellationHandle.h"
#include "core/api/TransportFailure.h"
#include "core/utils/Json.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QUrl>
#include <QUrlQuery>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkRequest;

namespace kiv {

enum class ResponseType {
    Json,  // body decoded by content type
    Bytes, // raw bytes kept in ApiResponse::bytes (error answers are still decoded)
};

struct ApiClientOptions {
    QUrl baseUrl = {};                           // empty: every path is an absolute URL
    std::chrono::milliseconds connectTimeout{0}; // 0: no limit
    std::chrono::milliseconds receiveTimeout{0}; // 0: no limit
    HttpHeaders defaultHeaders = {};
    // A streamed answer may stay quiet between its head and its first chunk (a long-lived
    // event stream); otherwise the receive time-out bounds that wait too.
    bool streamsMayPauseBeforeBody = false;
    // The longest a request may take from start to its answer's last byte, streams included
    // (a request may set its own, or none).
    std::chrono::milliseconds deadline{0}; // 0: no limit

    // The shared client's settings: the base URL, 10 s to connect, 10 s to receive, two
    // minutes in all, JSON content type and accept headers, quiet event streams.
    static ApiClientOptions forService(const QUrl& baseUrl);
    // For transfers to addresses that the service hands out: the same time-outs, nothing else.
    static ApiClientOptions forTransfers();
    // Two minutes: a 10 MB photo goes up in 84 s over a 1 Mbit/s line, and the largest answer
    // (about 3 MiB) comes down in 25 s.
    static constexpr std::chrono::milliseconds requestDeadline{120'000};
};

// Per-request settings, built as RequestOptions().withQuery(...).withCancellation(...).
// Deliberately not an aggregate: GCC 12 destroys an aggregate temporary that lives across a
// co_await twice, and these are mostly built right inside co_await expressions.
class RequestOptions {
public:
    RequestOptions() {}

    HttpHeaders headers; // replace default headers of the same name
    QUrlQuery query;
    ResponseType responseType = ResponseType::Json;
    std::shared_ptr<CancellationHandle> cancellation;
    std::optional<std::chrono::milliseconds> deadline; // none: the client's; 0: no limit

    RequestOptions withHeader(const QByteArray& name, const QByteArray& value) const;
    RequestOptions withQuery(const QUrlQuery& items) const;
    RequestOptions withResponseType(ResponseType type) const;
    RequestOptions withCancellation(std::shared_ptr<CancellationHandle> handle) const;
    RequestOptions withDeadline(std::chrono::milliseconds limit) const;
};

// An HTTP client on one QNetworkAccessManager. Paths are relative to the base URL. Every call
// either gives an answer with a status from 200 to 299 or throws a TransportFailure. Redirects
// are never followed: a 3xx answer is an ErrorStatus failure like any other refusal, so
// headers meant for the service never reach another host. A request other than GET or HEAD is
// sent once: when its connection breaks before an answer it fails instead of being resent.
// A success answer read whole is refused beyond ApiExchange::answerBodyLimit bytes.
class ApiClient : public QObject {
    Q_OBJECT
public:
    // Runs just before each request is sent and may set headers on it.
    using RequestHook = std::function<void(QNetworkRequest&)>;
    // Runs on each transport failure before the caller sees it, with the request as it was
    // sent (its headers those of the moment it left; empty when it was never sent).
    using FailureHook = std::function<void(const TransportFailure&, const QNetworkRequest& sent)>;

    explicit ApiClient(ApiClientOptions options, QObject* parent = nullptr);
    ~ApiClient() override;

    const ApiClientOptions& options() const { return m_options; }
    void setRequestHook(RequestHook hook) { m_requestHook = std::move(hook); }
    void setFailureHook(FailureHook hook) { m_failureHook = std::move(hook); }

    QCoro::Task<ApiResponse> get(QString path, RequestOptions options = RequestOptions());
    QCoro::Task<ApiResponse> post(QString path, std::optional<Json> body = std::nullopt,
                                  RequestOptions options = RequestOptions());
    QCoro::Task<ApiResponse> put(QString path, std::optional<Json> body = std::nullopt,
                                 RequestOptions options = RequestOptions());
    QCoro::Task<ApiResponse> patch(QString path, std::optional<Json> body = std::nullopt,
                                   RequestOptions options = RequestOptions());
    QCoro::Task<ApiResponse> del(QString path, std::optional<Json> body = std::nullopt,
                                 RequestOptions options = RequestOptions());

    // Any method with a raw body (for example a file's bytes, with its Content-Type among the
    // options' headers).
    QCoro::Task<ApiResponse> send(QByteArray method, QString path, std::optional<QByteArray> body,
                                  RequestOptions options = RequestOptions());

    // Sends the bytes as the body to an address used exactly as given: no base URL, no query
    // added (a storage address the service handed out). Sent once, like every write.
    QCoro::Task<ApiResponse> upload(QByteArray method, QUrl url, QByteArray body,
                                    RequestOptions options = RequestOptions());

    // Waits for the head only and hands out the body as it arrives; the body may be slow to
    // begin. An answer outside 200 to 299 is read (up to its limit) and thrown as an
    // ErrorStatus failure.
    QCoro::Task<std::unique_ptr<ApiStream>>
    openStream(QByteArray method, QString path, std::optional<QByteArray> body = std::nullopt,
               RequestOptions options = RequestOptions());

    // The address a path resolves to: joined onto the base URL's path (the base's host never
    // changes); an absolute http(s) URL stays as it is. A "?query" in the path is kept. A "." or
    // ".." segment throws a StateError, so nothing is sent.
    QUrl resolve(const QString& path, const QUrlQuery& query = {}) const;

private:
    QNetworkReply* dispatch(const QByteArray& method, const QUrl& url,
                            const std::optional<QByteArray>& body, const RequestOptions& options);
    QCoro::Task<ApiResponse> exchange(QByteArray method, QUrl url, std::optional<QByteArray> body,
                                      RequestOptions options);
    void reportFailure(const TransportFailure& failure, const QNetworkRequest& sent);

    ApiClientOptions m_options;
    QNetworkAccessManager m_network;
    RequestHook m_requestHook;
    FailureHook m_failureHook;
};

} // namespace kiv
