#include "HugeAnswer.h"
#include "IdSegmentRows.h"
#include "StandInFixture.h"

#include "bench/common/BenchFigures.h"
#include "core/api/ApiException.h"
#include "core/api/ApiExchange.h"
#include "core/api/FailureText.h"
#include "core/api/PathSegment.h"
#include "core/config/AppConfig.h"

#include <QElapsedTimer>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>

using namespace kiv;
using namespace kiv::testing;
using namespace std::chrono_literals;
using Kind = TransportFailure::Kind;

namespace {

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer with a macro, Clang through __has_feature. The two are tested in
// separate nested conditions because a preprocessor without __has_feature could not parse the
// call, even behind a defined() check.
constexpr bool underAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool underAddressSanitizer = true;
#else
constexpr bool underAddressSanitizer = false;
#endif
#else
constexpr bool underAddressSanitizer = false;
#endif

// The short receive time-out of these tests; scripted pauses are a multiple of it.
constexpr auto shortTimeout = 300ms;
// Four times the short receive time-out, so a pause of this length surely runs into it, yet well
// below the 3000 ms deadline, so the two limits cannot be mistaken for each other.
constexpr int longPauseMs = 1200;
// The short deadline of these tests: every scripted answer ends well within it.
constexpr std::chrono::milliseconds deadline = 3000ms;

// A body written in steps: each entry waits its milliseconds, then sends its bytes; the answer
// ends after the last.
using Script = QList<QPair<int, QByteArray>>;

// Plays one entry and calls itself from the timer for the rest, so waits add up: {{0, "a"}, {50,
// "b"}} writes "a" at once, "b" about 50 ms later, and then ends the answer. The script is passed
// by value and gets one entry shorter with each step.
void playScript(QPointer<standin::StandInStream> stream, Script script) {
    if (!stream)
        return;
    // Also reached at once for a script that was empty from the start: the answer then has a head
    // and no body.
    if (script.isEmpty()) {
        stream->end();
        return;
    }
    const auto [waitMs, chunk] = script.takeFirst();
    // The stream is the timer's context object, so a pending step is dropped when the client hangs
    // up and the stream is destroyed. By now the captured script holds just the entries after this
    // one.
    QTimer::singleShot(waitMs, stream, [stream, bytes = chunk, script] {
        if (!stream)
            return;
        stream->writeChunk(bytes);
        playScript(stream, script);
    });
}

// The script is copied into the handler and again into each answer, so a second GET on the same
// path plays it from the beginning. receiveTimeout() relies on this when it loads the same path
// whole and then as a stream.
void routeScript(standin::StandInServer& server, const QString& path, Script script) {
    server.route("GET", path, [script](const standin::StandInRequest&) {
        return standin::StandInReply::stream(
            "text/plain", [script](standin::StandInStream* s) { playScript(QPointer(s), script); });
    });
}

void routeEcho(standin::StandInServer& server) {
    server.route("GET", "/test/echo", [](const standin::StandInRequest&) {
        return standin::StandInReply::json({{"ok", true}});
    });
}

// Sessions built here share one access token and differ at most in company and store. A test that
// needs a different sign-in must change the token itself, as late401EndsOnlyItsOwnSession() does.
ApiSession session(std::optional<QString> companyId = {}, std::optional<QString> storeId = {}) {
    return {.accessToken = "token-1",
            .userId = "user-1",
            .tenantId = "tenant-1",
            .companyId = companyId,
            .storeId = storeId,
            .deviceId = "host"};
}

// A plain HTTP host on loopback that takes every connection and reads the request, then sends
// `head` (when given) and nothing more, keeping the connection open.
class SilentHost {
public:
    // With an empty head the host never writes a byte. A client then waits for an answer, or over
    // https for a handshake that does not come.
    explicit SilentHost(QByteArray head = {}) {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this, head] {
            // One newConnection signal may stand for several waiting sockets, so the queue is
            // emptied each time.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                // The request may arrive in pieces, so the bytes are gathered per connection in a
                // buffer that the readyRead handler keeps alive.
                auto seen = std::make_shared<QByteArray>();
                QObject::connect(socket, &QIODevice::readyRead, socket, [socket, head, seen] {
                    // Looked up before the new bytes are added, so the head goes out exactly once,
                    // on the read that completes the request. If "\r\n\r\n" is split between two
                    // reads, the first finds no end, and the second finds it in the joined buffer
                    // and answers.
                    const bool complete = seen->contains("\r\n\r\n");
                    *seen += socket->readAll();
                    if (!head.isEmpty() && !complete && seen->contains("\r\n\r\n"))
                        socket->write(head);
                });
            }
        });
    }
    // Plain http. A test that wants the TLS handshake to hang builds an https address from port()
    // instead.
    QString url(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    quint16 port() const { return m_server.serverPort(); }

private:
    // Sockets from nextPendingConnection() are children of the server, so open connections close
    // when the host goes out of scope.
    QTcpServer m_server;
};

// A plain HTTP host in a thread of its own that answers every request with its status and a
// body of 2 GB, poured as fast as the client takes it: the pouring goes on while the client's
// thread is busy elsewhere.
class FloodingHost {
public:
    // The constructor returns once the host is listening, so port() can be read straight away; it
    // stays 0 if listening failed.
    explicit FloodingHost(QByteArray statusLine)
        : m_statusLine(std::move(statusLine)) {
        // Must happen before anything is created under the context: the server and its sockets
        // have to live in the thread whose event loop serves them. An object can be moved only
        // while it has no parent, which is why m_context is created without one.
        m_context->moveToThread(&m_thread);
        m_thread.start();
        // Blocks until listen() has run in the host's thread. Calling it from that same thread
        // would deadlock, so the thread has to be started first and be a different one.
        QMetaObject::invokeMethod(
            m_context, [this] { listen(); }, Qt::BlockingQueuedConnection);
    }
    // The order matters. The context is deleted in its own thread, taking the server and the
    // sockets along, so no handler that uses this object can run afterwards. Then the event loop
    // is told to stop and waited for, because destroying a QThread that still runs aborts the
    // process.
    ~FloodingHost() {
        QMetaObject::invokeMethod(
            m_context, [context = m_context] { delete context; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    quint16 port() const { return m_port; }
    // Counts bytes handed to the sockets, which may run about 1 MB ahead of what has left the
    // process. Atomic because the tests read it while the host's thread adds to it.
    qint64 written() const { return m_written.load(); }

private:
    // The LL suffix makes the product 64 bits wide: 2 * 1024 * 1024 * 1024 is 2147483648, one more
    // than a 32-bit int can hold.
    static constexpr qint64 total = 2LL * 1024 * 1024 * 1024;

    void listen() {
        // Created here, in the host's thread, and owned by the context, which is how the
        // destructor disposes of it.
        auto* server = new QTcpServer(m_context);
        server->listen(QHostAddress::LocalHost, 0);
        m_port = server->serverPort();
        QObject::connect(server, &QTcpServer::newConnection, server, [this, server] {
            while (QTcpSocket* socket = server->nextPendingConnection())
                serve(socket);
        });
    }

    void serve(QTcpSocket* socket) {
        const QByteArray block(64 * 1024, 'x');
        // Fills the socket's write buffer up to about 1 MB and stops; bytesWritten calls it again
        // once some of that has gone out. Without the bound the loop would queue the whole 2 GB in
        // this process and spoil the memory figure the test takes.
        auto pour = [this, socket, block] {
            while (socket->state() == QAbstractSocket::ConnectedState &&
                   socket->bytesToWrite() < 1024 * 1024 && m_written.load() < total) {
                socket->write(block);
                m_written += block.size();
            }
        };
        // Shared by the calls of the readyRead handler of one connection: later bytes of the
        // request are drained but do not trigger a second head.
        auto answered = std::make_shared<bool>(false);
        QObject::connect(socket, &QIODevice::readyRead, socket, [this, socket, pour, answered] {
            socket->readAll();
            if (std::exchange(*answered, true))
                return;
            // The full length is announced before any of the body, so a client can refuse a
            // success answer from its head alone, without reading up to its limit.
            socket->write(m_statusLine + "\r\nContent-Type: text/plain\r\nContent-Length: " +
                          QByteArray::number(total) + "\r\n\r\n");
            pour();
        });
        // The first write on a socket is the head, so this signal cannot start the pouring ahead
        // of it.
        QObject::connect(socket, &QIODevice::bytesWritten, socket, pour);
        QObject::connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    }

    // The status line comes without its line end; serve() adds it together with the headers.
    QByteArray m_statusLine;
    QThread m_thread;
    QObject* m_context = new QObject;
    std::atomic<quint16> m_port = 0;
    std::atomic<qint64> m_written = 0;
};

} // namespace

// Declared before the first use of the type in a test table.
Q_DECLARE_METATYPE(Script)

class TestApiClient : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void resolvesPathsOnTheBase_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "https://svc.test:8443"
                               << "/api/v1/stores"
                               << ""
                               << "https://svc.test:8443/api/v1/stores";
        // The base's own path is kept in front, and its trailing slash does not double the one
        // that starts the path.
        QTest::newRow("base with path") << "https://svc.test/core/"
                                        << "/api/v1/stores"
                                        << ""
                                        << "https://svc.test/core/api/v1/stores";
        // Both queries survive, the one written in the path first: "limit=100" and then
        // "status=deleted".
        QTest::newRow("query in path and options")
            << "https://svc.test"
            << "/api/v1/kiv/products?limit=100"
            << "status=deleted"
            << "https://svc.test/api/v1/kiv/products?limit=100&status=deleted";
        // By the usual rules for relative references, "//elsewhere.test/x" would name another
        // host. Here it has to stay a path on the base, with the doubled slash reduced to one.
        QTest::newRow("double slash stays on the host") << "https://svc.test"
                                                        << "//elsewhere.test/x"
                                                        << ""
                                                        << "https://svc.test/elsewhere.test/x";
        // An address with its own scheme and host is taken as it stands and the base plays no
        // part. Downloads and uploads to other hosts depend on this.
        QTest::newRow("absolute address") << "https://svc.test"
                                          << "https://cdn.test/a.bin"
                                          << ""
                                          << "https://cdn.test/a.bin";
    }

    void resolvesPathsOnTheBase() {
        QFETCH(QString, base);
        QFETCH(QString, path);
        QFETCH(QString, query);
        QFETCH(QString, expected);
        ApiClient client(ApiClientOptions::forService(QUrl(base)));
        QCOMPARE(client.resolve(path, QUrlQuery(query)).toString(), expected);
    }

    // An id stays one segment on the wire, or nothing is sent.
    void idsReachOnlyTheirOwnEndpoint_data() {
        addIdSegmentRows();
        // The id is the literal text "%2E%2E", not two dots. Its percent signs must be encoded
        // once more, so that the service decodes the segment back to the same six characters.
        QTest::newRow("percent-encoded dots") << "%2E%2E" << true;
        QTest::newRow("dots inside") << "a..b" << true;
    }
    void idsReachOnlyTheirOwnEndpoint() {
        QFETCH(QString, id);
        QFETCH(bool, sent);
        StandInFixture f;
        QVERIFY(f.started);
        QStringList seen;
        // The fixed "tail" after the id makes an escape visible: an unencoded "/" would add
        // segments, and an unencoded "?" or "#" would cut the tail off, so the route would not
        // match.
        f.server.route("DELETE", "/test/items/:id/tail", [&seen](const standin::StandInRequest& r) {
            seen.append(r.pathParam("id"));
            return standin::StandInReply::json({{"ok", true}});
        });
        const int before = int(f.server.requests().size());
        if (!sent) {
            // The task is not awaited here, so the StateError has to come out of building or
            // making the call itself, not out of running the task.
            QVERIFY_THROWS_EXCEPTION(StateError,
                                     f.client()->del("/test/items/" + pathSegment(id) + "/tail"));
            QCOMPARE(f.server.requests().size(), before);
            return;
        }
        runToEnd(f.client()->del("/test/items/" + pathSegment(id) + "/tail"));
        // The service must see the id exactly as given, after one decoding: for "a/../b" one
        // parameter "a/../b", not the item "b".
        QCOMPARE(seen, QStringList{id});
        QCOMPARE(f.server.requests().size(), before + 1);
    }

    // Qt decodes "%2E", so a dot segment built by hand is refused before it folds away.
    void dotSegmentsAreNeverSent_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("parent") << "/test/items/../settings";
        QTest::newRow("encoded parent") << "/test/items/%2E%2E";
        QTest::newRow("encoded lower-case") << "/test/items/%2e/x";
        // The rule holds for absolute addresses too, even though their host is not taken from the
        // base.
        QTest::newRow("absolute address") << "https://svc.test/a/./b";
    }
    void dotSegmentsAreNeverSent() {
        QFETCH(QString, path);
        ApiClient client(ApiClientOptions::forService(QUrl("https://svc.test")));
        // The refusal comes from resolve(), before there is any request that could be sent.
        QVERIFY_THROWS_EXCEPTION(StateError, client.resolve(path));
    }

    void decodesBodiesByContentType_data() {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("decoded"); // the body's JSON text; empty: the call fails
        QTest::newRow("json") << QByteArray("application/json") << QByteArray(R"({"a": 1})")
                              << R"({"a":1})";
        // Parameters after the media type do not matter. The expected text is "[1,2]" without the
        // blank because the decoded value is written out again in compact form.
        QTest::newRow("json with charset")
            << QByteArray("application/json; charset=utf-8") << QByteArray("[1, 2]") << "[1,2]";
        QTest::newRow("text/json") << QByteArray("text/json") << QByteArray("\"x\"") << "\"x\"";
        QTest::newRow("+json") << QByteArray("application/problem+json")
                               << QByteArray(R"({"title": "t"})") << R"({"title":"t"})";
        // Well-formed JSON, but 15000 arrays deep below an object in an array. It must end as an
        // ordinary failure of the call, not exhaust the stack.
        QTest::newRow("json nested beyond the limit fails")
            << QByteArray("application/json")
            << QByteArray("[{\"name\":" + QByteArray(15000, '[') + QByteArray(15000, ']') + "}]")
            << "";
        // No body at all counts as null, unlike a body that breaks off, which fails in the last
        // row.
        QTest::newRow("empty json is nothing")
            << QByteArray("application/json") << QByteArray() << "null";
        QTest::newRow("plain text")
            << QByteArray("text/plain") << QByteArray("hello") << "\"hello\"";
        // The content type decides, not the look of the body: the result is a JSON string holding
        // the text, hence the escaped quotes.
        QTest::newRow("json-looking text stays text")
            << QByteArray("text/plain") << QByteArray("{\"a\": 1}") << "\"{\\\"a\\\": 1}\"";
        // The stray byte 0xFF becomes U+FFFD, which is EF BF BD in UTF-8. The literals are split
        // before "b" because a hex escape takes in every hex digit that follows, and b is one.
        QTest::newRow("malformed UTF-8 is replaced") << QByteArray("text/plain")
                                                     << QByteArray("a\xff"
                                                                   "b")
                                                     << "\"a\xEF\xBF\xBD"
                                                        "b\"";
        QTest::newRow("malformed json fails")
            << QByteArray("application/json") << QByteArray(R"({"a": )") << "";
    }

    void decodesBodiesByContentType() {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, raw);
        QFETCH(QString, decoded);
        StandInFixture f;
        QVERIFY(f.started);
        f.server.route("GET", "/test/body", [&](const standin::StandInRequest&) {
            return standin::StandInReply::bytes(raw, contentType);
        });
        auto client = f.client();
        // One body serves both kinds of row: an empty expectation must end in the catch block, any
        // other must not. The checks on the opposite branch turn a wrong outcome into a message.
        try {
            const ApiResponse response = runToEnd(client->get("/test/body"));
            QVERIFY2(!decoded.isEmpty(), "the call should have failed");
            QCOMPARE(response.statusCode, 200);
            QCOMPARE(QString::fromStdString(response.body.dump()), decoded);
        } catch (const TransportFailure& failure) {
            // An answer all the same: never taken for an unreachable service.
            QVERIFY2(decoded.isEmpty(), "the call should have succeeded");
            // The status is still 200 and the response is still there, but its body is null: what
            // could not be decoded is not handed on as text.
            QCOMPARE(failure.kind(), Kind::UnreadableAnswer);
            QVERIFY(isUnreadableAnswer(failure));
            QVERIFY(!gotNoAnswer(failure));
            QCOMPARE(failure.statusCode(), 200);
            QVERIFY(failure.response()->body.is_null());
            QVERIFY(!failure.message());
        }
    }

    // More than Qt may hold unread at a time still arrives whole, however it is read.
    void largeAnswersArriveWhole_data() {
        QTest::addColumn<bool>("asBytes");
        QTest::addColumn<bool>("streamed");
        QTest::newRow("decoded") << false << false;
        QTest::newRow("bytes") << true << false;
        QTest::newRow("streamed") << false << true;
    }

    void largeAnswersArriveWhole() {
        QFETCH(bool, asBytes);
        QFETCH(bool, streamed);
        // Has no effect on the streamed row, which receives raw chunks whatever the response type.
        const ResponseType type = asBytes ? ResponseType::Bytes : ResponseType::Json;
        StandInFixture f;
        QVERIFY(f.started);
        // Five times the unread limit, so reading has to pause and resume several times. The
        // different last byte shows that the true end arrived and not just the right number of
        // bytes.
        QByteArray raw(5 * int(ApiExchange::readBufferLimit), 'x');
        raw[raw.size() - 1] = 'y';
        f.server.route("GET", "/test/large", [&](const standin::StandInRequest&) {
            return standin::StandInReply::bytes(raw, "text/plain");
        });
        auto client = f.client();
        QByteArray got;
        if (streamed) {
            std::unique_ptr<ApiStream> stream = runToEnd(client->openStream("GET", "/test/large"));
            // An empty optional marks the regular end of the answer; a broken connection would
            // throw out of nextChunk() instead.
            while (auto chunk = runToEnd(stream->nextChunk()))
                got += *chunk;
        } else {
            const ApiResponse response =
                runToEnd(client->get("/test/large", RequestOptions().withResponseType(type)));
            // A text/plain body read as JSON is a JSON string, so it has to be taken out of the
            // value before it can be compared with the raw bytes.
            got = type == ResponseType::Bytes
                      ? response.bytes
                      : QByteArray::fromStdString(response.body.get<std::string>());
        }
        QCOMPARE(got.size(), raw.size());
        QVERIFY(got == raw);
    }

    void bytesAnswersKeepTheRawBody() {
        StandInFixture f;
        QVERIFY(f.started);
        // The length is given because the data starts with a zero byte, at which a plain C string
        // would end. The content is not valid JSON although it is labelled so, which shows that no
        // decoding is tried in this mode.
        const QByteArray raw("\x00\x01\xff{", 4);
        f.server.route("GET", "/test/raw", [&](const standin::StandInRequest&) {
            return standin::StandInReply::bytes(raw, "application/json");
        });
        const ApiResponse response = runToEnd(
            f.client()->get("/test/raw", RequestOptions().withResponseType(ResponseType::Bytes)));
        QCOMPARE(response.bytes, raw);
        QVERIFY(response.body.is_null());
    }

    void refusalsCarryTheirAnswer_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("decoded");
        QTest::newRow("400 error body")
            << 400 << QByteArray("application/json")
            << QByteArray(R"({"error": {"code": "BAD", "message": "No."}})")
            << R"({"error":{"code":"BAD","message":"No."}})";
        QTest::newRow("404 text") << 404 << QByteArray("text/plain") << QByteArray("gone")
                                  << "\"gone\"";
        QTest::newRow("409") << 409 << QByteArray("application/json")
                             << QByteArray(R"({"message": "x"})") << R"({"message":"x"})";
        // Neither content type nor body: the failure still carries a response, and its body is
        // null.
        QTest::newRow("500 empty") << 500 << QByteArray() << QByteArray() << "null";
        // The status outranks the unreadable body. Were this reported as UnreadableAnswer, a
        // refused session could be overlooked.
        QTest::newRow("401 with broken json still a 401")
            << 401 << QByteArray("application/json") << QByteArray("{oops") << "null";
        QTest::newRow("503") << 503 << QByteArray("text/plain") << QByteArray("down") << "\"down\"";
    }

    void refusalsCarryTheirAnswer() {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, raw);
        QFETCH(QString, decoded);
        StandInFixture f;
        QVERIFY(f.started);
        f.server.route("POST", "/test/refuse", [&](const standin::StandInRequest&) {
            return standin::StandInReply::bytes(raw, contentType, status);
        });
        const auto failure = failureOf(f.client()->post("/test/refuse", Json::object()));
        QVERIFY(failure);
        // Asserted for each row, so whatever the body looks like, a refusal stays an ErrorStatus
        // and keeps its response.
        QCOMPARE(failure->kind(), Kind::ErrorStatus);
        QVERIFY(failure->response());
        QCOMPARE(failure->statusCode(), status);
        QCOMPARE(QString::fromStdString(failure->response()->body.dump()), decoded);
    }

    void redirectsAreNotFollowed() {
        StandInFixture f;
        QVERIFY(f.started);
        routeEcho(f.server);
        // The same stand-in under another host name: a followed redirect would reach it.
        const QString elsewhere =
            QStringLiteral("https://127.0.0.1:%1/test/echo").arg(f.server.port());
        f.server.route("GET", "/test/moved", [&](const standin::StandInRequest&) {
            return standin::StandInReply::noContent(302).withHeader("Location", elsewhere.toUtf8());
        });
        // With a session set, a followed redirect could carry its token along to the other host
        // name.
        apiSessionProvider.set(f.container, session());
        const auto failure = failureOf(f.client()->get("/test/moved"));
        QVERIFY(failure);
        // A redirect is handled like a refusal: the caller gets the 302 as an ErrorStatus.
        QCOMPARE(failure->kind(), Kind::ErrorStatus);
        QCOMPARE(failure->statusCode(), 302);
        QCOMPARE(f.requestLines(), QStringList{"GET /test/moved"});
    }

    // A connection closed before any answer: Qt would send the request again; a write goes
    // out once and fails, a read is tried again. So does a file's upload to a storage address
    // on the transfer client.
    void writesAreSentOnce_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<bool>("withBody");
        QTest::addColumn<bool>("upload");
        QTest::addColumn<int>("arrivals");
        QTest::newRow("POST") << QByteArray("POST") << true << false << 1;
        QTest::newRow("POST without a body") << QByteArray("POST") << false << false << 1;
        QTest::newRow("PUT") << QByteArray("PUT") << true << false << 1;
        QTest::newRow("PATCH") << QByteArray("PATCH") << true << false << 1;
        QTest::newRow("DELETE") << QByteArray("DELETE") << false << false << 1;
        QTest::newRow("DELETE with a body") << QByteArray("DELETE") << true << false << 1;
        // Two arrivals: the first is dropped by the fault, the second reaches the route and
        // succeeds, so this row expects no failure.
        QTest::newRow("GET is tried again") << QByteArray("GET") << false << false << 2;
        QTest::newRow("upload to a storage address") << QByteArray("PUT") << true << true << 1;
    }

    void writesAreSentOnce() {
        QFETCH(QByteArray, method);
        QFETCH(bool, withBody);
        QFETCH(bool, upload);
        QFETCH(int, arrivals);
        StandInFixture f;
        QVERIFY(f.started);
        const QString verb = QString::fromLatin1(method);
        f.server.route(verb, "/test/write", [](const standin::StandInRequest&) {
            return standin::StandInReply::json({{"ok", true}});
        });
        // Hits one request and is then used up, which is why the repeated GET, and the second
        // press of a write further down, get their answer.
        f.server.addFault(verb, "/test/write", standin::StandInFault::drop());
        const std::optional<QByteArray> body =
            withBody ? std::optional(QByteArray(R"({"n": 1})")) : std::nullopt;
        // Each call makes a fresh request, so it stands for one press of a button. Both branches
        // give a task of the same type, as the lambda's return type is deduced.
        const auto sendOnce = [&] {
            if (!upload)
                return f.client()->send(method, "/test/write", body);
            const QUrl url(f.server.baseUrl().toString() + QStringLiteral("/test/write"));
            return f.container.read(transferClientProvider)
                ->upload(method, url, body.value_or(QByteArray()),
                         RequestOptions().withHeader("Content-Type", "image/png"));
        };
        const auto failure = failureOf(sendOnce());
        QCOMPARE(f.requestsTo("/test/write").size(), arrivals);
        if (arrivals > 1) {
            QVERIFY(!failure);
            return;
        }
        QVERIFY(failure);
        QCOMPARE(failure->kind(), Kind::ConnectionFailure);
        // The failure has to be recognisable as "no answer", so that a caller can tell it from a
        // refusal by the service.
        QVERIFY(gotNoAnswer(*failure));
        // The next press is sent, with its body whole.
        runToEnd(sendOnce());
        QCOMPARE(f.requestsTo("/test/write").size(), 2);
        // A row without a body expects an empty one on the wire, hence value_or with an empty
        // array.
        QCOMPARE(f.requestsTo("/test/write").last().body, body.value_or(QByteArray()));
    }

    // A write that got no answer was certainly not made only when nothing of it left the
    // client: a refused connection, a handshake that never ended, a request cancelled before
    // it went out. Once it was sent, a lost answer or a time-out leaves its outcome unknown.
    void tellsWhetherAWriteMayHaveArrived_data() {
        QTest::addColumn<QString>("road");
        QTest::addColumn<bool>("arrives"); // the service received the request
        QTest::addColumn<bool>("unknown"); // outcomeUnknown()
        QTest::newRow("connection refused") << "refused" << false << false;
        QTest::newRow("handshake never ends") << "handshake" << false << false;
        QTest::newRow("cancelled before sending") << "cancelled" << false << false;
        QTest::newRow("dropped unanswered") << "drop" << true << true;
        QTest::newRow("answer dropped after the write") << "dropAnswer" << true << true;
        QTest::newRow("timed out after sending") << "timeout" << true << true;
        // The one road on which the request arrived and the outcome is known all the same: a 409
        // is an answer, and it says the write was not made.
        QTest::newRow("refused by the service") << "status" << true << false;
    }
    void tellsWhetherAWriteMayHaveArrived() {
        QFETCH(QString, road);
        QFETCH(bool, arrives);
        QFETCH(bool, unknown);
        // The short receive time-out is what the "timeout" road runs into: the answer is held back
        // 1200 ms and the client gives up after 300 ms.
        StandInFixture f(shortTimeout);
        QVERIFY(f.started);
        // Nothing takes connections from this server or writes to them. The system still completes
        // the TCP connect, so a client gets as far as the TLS handshake and waits there.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        const QString path = QStringLiteral("/test/write");
        f.server.route("POST", path, [](const standin::StandInRequest&) {
            return standin::StandInReply::json({{"ok", true}}, 201);
        });
        std::shared_ptr<ApiClient> client = f.client();
        RequestOptions options;
        if (road == u"refused") {
            f.refuseConnections();
            client = f.client();
        } else if (road == u"handshake") {
            ApiClientOptions slow = ApiClientOptions::forService(
                QUrl(QStringLiteral("https://localhost:%1").arg(silent.serverPort())));
            slow.connectTimeout = shortTimeout;
            client = std::make_shared<ApiClient>(slow);
        } else if (road == u"cancelled") {
            auto handle = std::make_shared<CancellationHandle>();
            // Cancelled before the call is made, so the request must end without anything being
            // sent.
            handle->cancel(QStringLiteral("Left"));
            options = options.withCancellation(handle);
        } else if (road == u"drop") {
            f.server.addFault("POST", path, standin::StandInFault::drop());
        } else if (road == u"dropAnswer") {
            f.server.addFault("POST", path, standin::StandInFault::dropAnswer());
        } else if (road == u"timeout") {
            f.server.addFault("POST", path, standin::StandInFault::delay(longPauseMs));
        } else {
            f.server.addFault("POST", path,
                              standin::StandInFault::status(409, standin::errorBody("NO", "No.")));
        }
        const auto failure = failureOf(client->post(path, Json{{"n", 1}}, options));
        QVERIFY(failure);
        QCOMPARE(failure->mayHaveArrived(), arrives);
        QCOMPARE(outcomeUnknown(*failure), unknown);
        if (road == u"timeout")
            QTRY_COMPARE(f.requestsTo(path).size(), 1);
        QCOMPARE(f.requestsTo(path).size(), arrives ? 1 : 0);
    }

    void noConnectionIsAConnectionFailure() {
        state::ProviderContainer container;
        // Just the address is replaced; the client comes from the same provider the rest of the
        // program uses. The port was free a moment ago, so the connection is refused.
        container.overrideWith(apiClientOptionsProvider, [](state::Ref&) {
            return ApiClientOptions::forService(
                QUrl(QStringLiteral("https://localhost:%1").arg(closedPort())));
        });
        const auto failure = failureOf(container.read(apiClientProvider)->get("/api/v1/stores"));
        QVERIFY(failure);
        QCOMPARE(failure->kind(), Kind::ConnectionFailure);
        QVERIFY(!failure->response());
        // Follows the failure one step further, to the code and the text a user gets to see.
        const ApiException exception = ApiException::fromHttpError(*failure);
        QCOMPARE(exception.code, QStringLiteral("NETWORK_ERROR"));
        QCOMPARE(exception.message, QStringLiteral("Cannot connect to Core QEL."));
    }

    // A peer that takes the connection but never completes the TLS handshake.
    void connectTimeoutWhileTheHandshakeHangs() {
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        ApiClientOptions options = ApiClientOptions::forService(
            QUrl(QStringLiteral("https://localhost:%1").arg(silent.serverPort())));
        // Only the connect time-out is shortened, so a handshake counted against the receive
        // time-out would show up as the wrong kind of failure.
        options.connectTimeout = shortTimeout;
        ApiClient client(options);
        const auto failure = failureOf(client.get("/api/v1/stores"));
        QVERIFY(failure);
        QCOMPARE(failure->kind(), Kind::ConnectTimeout);
        QVERIFY(!failure->response());
    }

    // The receive time-out bounds the wait for the head and each gap of the body. Only a
    // streamed answer may stay quiet between its head and its first chunk; an ordinary answer
    // whose body never comes times out. The deadline ends an answer that trickles on for ever,
    // each piece well within the receive time-out, read whole or streamed.
    void receiveTimeout_data() {
        QTest::addColumn<int>("headDelayMs");
        QTest::addColumn<Script>("script");
        QTest::addColumn<bool>("trickles");       // the stand-in's trickle instead of the script
        QTest::addColumn<bool>("timesOut");       // read whole
        QTest::addColumn<bool>("streamTimesOut"); // read as a stream
        QTest::addColumn<QByteArray>("received"); // by a streamed read before it ends
        // The head itself comes after 1200 ms against a limit of 300 ms, so both ways of reading
        // fail before any byte of the body.
        QTest::newRow("late head")
            << longPauseMs << Script{{0, "a"}} << false << true << true << QByteArray();
        // The row where the two ways of reading differ: the head is there at once and the first
        // chunk follows after 1200 ms. Read whole this is a time-out, while the stream waits and
        // gets "ab".
        QTest::newRow("quiet before the first chunk") << 0 << Script{{longPauseMs, "a"}, {0, "b"}}
                                                      << false << true << false << QByteArray("ab");
        // The stream hands out "a" before it fails. The allowance for a quiet start is over once
        // the first chunk has come, so the later gap of 1200 ms counts.
        QTest::newRow("gap between chunks") << 0 << Script{{0, "a"}, {longPauseMs, "b"}} << false
                                            << true << true << QByteArray("a");
        // Four gaps of 50 ms, each far below 300 ms: the time-out starts anew with the bytes that
        // arrive.
        QTest::newRow("steady chunks outlast the limit")
            << 0 << Script{{0, "a"}, {50, "b"}, {50, "c"}, {50, "d"}, {50, "e"}} << false << false
            << false << QByteArray("abcde");
        // Only the start of what trickled is known: the received column holds that.
        QTest::newRow("a trickle outlasts the deadline")
            << 0 << Script() << true << true << true << QByteArray("[0,0,");
    }

    void receiveTimeout() {
        QFETCH(int, headDelayMs);
        QFETCH(Script, script);
        QFETCH(bool, trickles);
        QFETCH(bool, timesOut);
        QFETCH(bool, streamTimesOut);
        QFETCH(QByteArray, received);
        StandInFixture f(shortTimeout, deadline);
        QVERIFY(f.started);
        routeScript(f.server, "/test/timed", script);
        // Twice, because the same path is requested once whole and once as a stream.
        if (headDelayMs > 0)
            f.server.addFault("GET", "/test/timed",
                              standin::StandInFault::delay(headDelayMs).times(2));
        if (trickles)
            f.server.addFault("GET", "/test/timed",
                              standin::StandInFault::trickle(64, 100).persistent());
        auto client = f.client();

        // A whole answer.
        QElapsedTimer clock;
        clock.start();
        try {
            const ApiResponse response = runToEnd(client->get("/test/timed"));
            QVERIFY2(!timesOut, "the answer should have timed out");
            // Reached by the rows that do not time out, where the whole body equals what a
            // streamed read would get.
            QCOMPARE(toQString(response.body.get<std::string>()).toUtf8(), received);
        } catch (const TransportFailure& failure) {
            QVERIFY2(timesOut, "the answer should have arrived");
            QCOMPARE(failure.kind(), Kind::ReceiveTimeout);
            // A partly received answer is not handed over as a response, not even its status.
            QVERIFY(!failure.response());
        }
        // Ended by the deadline (a coarse timer, up to 5 % early), not by the receive time-out.
        if (trickles)
            QVERIFY2(clock.elapsed() >= deadline.count() * 9 / 10,
                     qPrintable(QString::number(clock.elapsed())));

        // The same answer streamed.
        QByteArray got;
        std::optional<TransportFailure> streamFailure;
        try {
            // The failure may come from opening, as with the late head, or from a later chunk, so
            // both stand inside the same try block. Whatever arrived before stays in got.
            std::unique_ptr<ApiStream> stream = runToEnd(client->openStream("GET", "/test/timed"));
            while (auto chunk = runToEnd(stream->nextChunk()))
                got += *chunk;
        } catch (const TransportFailure& failure) {
            streamFailure = failure;
        }
        QCOMPARE(streamFailure.has_value(), streamTimesOut);
        if (streamFailure)
            QCOMPARE(streamFailure->kind(), Kind::ReceiveTimeout);
        // How much trickles in before the deadline depends on timing, so just the beginning is
        // compared; the scripted rows have to match exactly.
        if (trickles)
            QVERIFY2(got.startsWith(received), got.left(20).constData());
        else
            QCOMPARE(got, received);
    }

    // The session-event stream asks for no deadline and stays open past the client's.
    void aStreamWithoutDeadlineStaysOpen() {
        StandInFixture f(shortTimeout, deadline);
        QVERIFY(f.started);
        f.server.addFault("GET", "/test/events", standin::StandInFault::trickle(8, 100));
        // A deadline of zero means none at all, not one that has already passed. The option
        // applies to this request and overrides the client's own 3000 ms.
        std::unique_ptr<ApiStream> stream = runToEnd(
            f.client()->openStream("GET", "/test/events", std::nullopt,
                                   RequestOptions().withDeadline(std::chrono::milliseconds(0))));
        QElapsedTimer clock;
        clock.start();
        qint64 got = 0;
        // Reads for 6000 ms, twice the client's deadline. A stream still bound by it would throw
        // out of nextChunk() about halfway.
        while (clock.elapsed() < 2 * deadline.count()) {
            const std::optional<QByteArray> chunk = runToEnd(stream->nextChunk());
            QVERIFY(chunk);
            got += chunk->size();
        }
        QVERIFY(got > 8);
    }

    // Bytes that arrive together with the end of the connection are handed out before the
    // failure, however the two reach the client.
    void brokenStreamHandsOutWhatCameFirst_data() {
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::newRow("one chunk") << QList<QByteArray>{"event: session.revoked\n"};
        QTest::newRow("several chunks") << QList<QByteArray>{"a\n", "b\n", "c\n"};
    }

    void brokenStreamHandsOutWhatCameFirst() {
        QFETCH(QList<QByteArray>, chunks);
        StandInFixture f;
        QVERIFY(f.started);
        f.server.route("GET", "/test/breaks", [chunks](const standin::StandInRequest&) {
            return standin::StandInReply::stream("text/event-stream",
                                                 [chunks](standin::StandInStream* s) {
                                                     // The chunks and the break follow each other without
                                                     // a return to the event loop, so data and end can
                                                     // reach the client together.
                                                     for (const QByteArray& chunk : chunks)
                                                         s->writeChunk(chunk);
                                                     s->breakOff();
                                                 });
        });
        // Whether the data and the end are noticed in one step or in several varies from run to
        // run, so one pass would prove little.
        for (int run = 0; run < 10; ++run) {
            std::unique_ptr<ApiStream> stream =
                runToEnd(f.client()->openStream("GET", "/test/breaks"));
            // The end has reached the client before anything is read.
            QTest::qWait(50);
            QByteArray got;
            std::optional<TransportFailure> failure;
            try {
                // The bytes come first and the exception after them. A client that reported the
                // broken connection straight away would leave got empty.
                while (auto chunk = runToEnd(stream->nextChunk()))
                    got += *chunk;
            } catch (const TransportFailure& broken) {
                failure = broken;
            }
            QCOMPARE(got, chunks.join());
            QVERIFY(failure);
            // The exact kind is left open, as it may depend on how the end was noticed; it must
            // not look as if the caller had cancelled.
            QVERIFY(failure->kind() != Kind::Cancelled);
        }
    }

    // A refusal of any size is read only as far as a message needs, whole or streamed; a
    // success answer read whole ends as soon as it passes the client's limit, 1 GB or endless,
    // and the process grows by little more than the limit meanwhile.
    void hugeAnswersAreCapped_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("streamed");
        QTest::addColumn<qint64>("offered"); // below 0: endless
        QTest::addColumn<bool>("asBytes");
        constexpr qint64 gigabyte = 1024LL * 1024 * 1024;
        QTest::newRow("500 read whole") << 500 << false << 200LL * 1024 * 1024 << false;
        QTest::newRow("500 opening a stream") << 500 << true << 200LL * 1024 * 1024 << false;
        QTest::newRow("302 opening a stream") << 302 << true << 200LL * 1024 * 1024 << false;
        QTest::newRow("200 of 1 GB read whole") << 200 << false << gigabyte << false;
        QTest::newRow("200 of 1 GB as bytes") << 200 << false << gigabyte << true;
        QTest::newRow("200 endless") << 200 << false << qint64(-1) << false;
        // One byte over the limit must already fail. answerAtTheLimitArrives() tests the other
        // side of the same border.
        QTest::newRow("200 just beyond the limit")
            << 200 << false << qint64(ApiExchange::answerBodyLimit + 1) << true;
    }

    void hugeAnswersAreCapped() {
        QFETCH(int, status);
        QFETCH(bool, streamed);
        QFETCH(qint64, offered);
        QFETCH(bool, asBytes);
        StandInFixture f;
        QVERIFY(f.started);
        // Shared with the pouring callbacks, which may still run after the client has hung up.
        auto written = std::make_shared<qint64>(0);
        f.server.route(
            "GET", "/test/huge", [status, offered, written](const standin::StandInRequest&) {
                standin::StandInReply reply = hugeAnswer(status, offered, written);
                return status == 302 ? reply.withHeader("Location", "https://localhost/elsewhere")
                                     : reply;
            });
        // For a 200 the fault pours the body in place of the route, so written says nothing in
        // those rows. The route alone could not be endless: with a total of -1 it would stop
        // before its first block.
        if (status == 200)
            f.server.addFault("GET", "/test/huge", standin::StandInFault::hugeAnswer(offered));
        auto client = f.client();
        const bool peakReset = bench::resetPeakResident();
        // If the peak cannot be reset, the old peak is the baseline. The growth is then measured
        // from there, and memory used below an earlier peak does not show.
        const long before = peakReset ? bench::residentKiB() : bench::peakResidentKiB();
        const RequestOptions options =
            RequestOptions().withResponseType(asBytes ? ResponseType::Bytes : ResponseType::Json);
        const auto failure = streamed ? failureOf(client->openStream("GET", "/test/huge"))
                                      : failureOf(client->get("/test/huge", options));
        // Taken right after the call, before the checks below can use memory of their own.
        const long grownKiB = bench::peakResidentKiB() - before;
        QVERIFY(failure);
        QCOMPARE(failure->statusCode(), status);
        if (status == 200) {
            QCOMPARE(failure->kind(), Kind::UnreadableAnswer);
            QVERIFY(failure->response()->body.is_null());
            // Nothing of the oversized body is kept in either form, whether JSON or bytes were
            // asked for.
            QVERIFY(failure->response()->bytes.isEmpty());
            QCOMPARE(ApiException::fromHttpError(*failure).message,
                     QStringLiteral("The service's answer is larger than 32 MB and was not read."));
            const long limitKiB = long(ApiExchange::answerBodyLimit / 1024);
            // AddressSanitizer keeps freed pieces in its quarantine: there the figure says nothing.
            if (!underAddressSanitizer)
                QVERIFY2(grownKiB < limitKiB + 48 * 1024, qPrintable(QString::number(grownKiB)));
        } else {
            const QString text = toQString(failure->response()->body.get<std::string>());
            QVERIFY(!text.isEmpty());
            // The text is cut, not dropped: it must be there, and no longer than what a message
            // may need.
            QVERIFY2(text.size() <= ApiExchange::errorBodyLimit,
                     qPrintable(QString::number(text.size())));
            QCOMPARE(ApiException::fromHttpError(*failure).message, text);
        }
        // The client went away long before the service had sent it all.
        QTRY_VERIFY(f.server.openStreams().isEmpty());
        // Of the 200 MB offered, less than 50 MB may have gone out. Buffers on the way fill up
        // before the closed connection is noticed, so the amount is well above what the client
        // read.
        if (status != 200)
            QVERIFY2(*written < offered / 4, qPrintable(QString::number(*written)));
    }

    // An answer at the limit still arrives whole.
    void answerAtTheLimitArrives() {
        StandInFixture f;
        QVERIFY(f.started);
        f.server.route("GET", "/test/full", [](const standin::StandInRequest&) {
            return standin::StandInReply::json(Json::array());
        });
        // The fault replaces the short array of the route with a body of exactly the permitted
        // size, so the limit itself still counts as allowed.
        f.server.addFault("GET", "/test/full",
                          standin::StandInFault::hugeAnswer(ApiExchange::answerBodyLimit));
        const ApiResponse response = runToEnd(
            f.client()->get("/test/full", RequestOptions().withResponseType(ResponseType::Bytes)));
        QCOMPARE(response.bytes.size(), ApiExchange::answerBodyLimit);
        // Beginning and end are checked besides the size, so a body cut off or filled up to the
        // right length would not pass.
        QVERIFY(response.bytes.startsWith("[0,0,"));
        QVERIFY(response.bytes.endsWith("0]"));
    }

    // Qt's network thread keeps reading while this thread is busy; what it holds unread is
    // bounded, so an answer of 2 GB never grows the process by much: a refusal is cut to its
    // message, a success answer whose length is beyond the limit is refused at its head.
    void hugeAnswerUnderABusyLoop_data() {
        QTest::addColumn<QByteArray>("statusLine");
        QTest::addColumn<bool>("streamed");
        QTest::newRow("refusal read whole")
            << QByteArray("HTTP/1.1 500 Internal Server Error") << false;
        QTest::newRow("refusal opening a stream")
            << QByteArray("HTTP/1.1 500 Internal Server Error") << true;
        QTest::newRow("success read whole") << QByteArray("HTTP/1.1 200 OK") << false;
    }

    void hugeAnswerUnderABusyLoop() {
        QFETCH(QByteArray, statusLine);
        QFETCH(bool, streamed);
        FloodingHost host(statusLine);
        QVERIFY(host.port() != 0);
        ApiClientOptions options = ApiClientOptions::forTransfers();
        // The transfer options are completed with a base address, so that "/huge" can be given as
        // a path.
        options.baseUrl = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(host.port()));
        ApiClient client(options);
        const bool peakReset = bench::resetPeakResident();
        const long before = peakReset ? bench::residentKiB() : bench::peakResidentKiB();

        // Busy once the pouring has begun: nothing here reads while the host goes on.
        const auto busy = [&host] {
            const bool pouring = QTest::qWaitFor([&host] { return host.written() > 0; });
            QThread::msleep(1500);
            return pouring;
        };
        std::optional<TransportFailure> failure;
        if (streamed) {
            // A QCoro task starts running when it is created, so the request is already under way
            // while busy() blocks this thread. failureOf() afterwards just waits for its end.
            QCoro::Task<std::unique_ptr<ApiStream>> opening = client.openStream("GET", "/huge");
            QVERIFY(busy());
            failure = failureOf(std::move(opening));
        } else {
            QCoro::Task<ApiResponse> whole = client.get("/huge");
            QVERIFY(busy());
            failure = failureOf(std::move(whole));
        }

        QVERIFY(failure);
        // One body serves both kinds of row: the blanks around 200 make sure the status is matched
        // and not some other part of the line.
        if (statusLine.contains(" 200 ")) {
            QCOMPARE(failure->kind(), Kind::UnreadableAnswer);
            QCOMPARE(failure->statusCode(), 200);
            // This failure carries a text, unlike a body that could not be decoded, which has
            // none.
            QVERIFY(failure->message());
        } else {
            QCOMPARE(failure->kind(), Kind::ErrorStatus);
            QCOMPARE(failure->statusCode(), 500);
            const QString text = toQString(failure->response()->body.get<std::string>());
            QVERIFY(!text.isEmpty() && text.size() <= ApiExchange::errorBodyLimit);
        }
        const long grownKiB = bench::peakResidentKiB() - before;
        // 64 MB at most against an answer of 2 GB. The host runs in this process too, so its send
        // buffer of about 1 MB is part of the figure.
        QVERIFY2(grownKiB < 64 * 1024, qPrintable(QString::number(grownKiB)));
        // The rest of the answer was never fetched.
        QVERIFY2(host.written() < 256 * 1024 * 1024, qPrintable(QString::number(host.written())));
    }

    void cancellation() {
        StandInFixture f;
        QVERIFY(f.started);
        // The head goes out at once and the first chunk would take a minute, so opening succeeds
        // and nextChunk() is left waiting.
        routeScript(f.server, "/test/quiet", Script{{60'000, "never"}});
        auto client = f.client();
        auto handle = std::make_shared<CancellationHandle>();

        std::unique_ptr<ApiStream> stream = runToEnd(client->openStream(
            "GET", "/test/quiet", std::nullopt, RequestOptions().withCancellation(handle)));
        // A timer of 0 ms fires only when an event loop runs, which is inside failureOf(). The
        // cancellation therefore meets a read that is already waiting.
        QTimer::singleShot(0, handle.get(), [handle] { handle->cancel("Listener stopped"); });
        const auto failure = failureOf(stream->nextChunk());
        QVERIFY(failure);
        QCOMPARE(failure->kind(), Kind::Cancelled);
        // The reason given to cancel() travels unchanged to the one who was waiting.
        QCOMPARE(failure->message(), QStringLiteral("Listener stopped"));

        // A request given an already cancelled handle is not sent.
        f.server.clearRequests();
        // The handle stays cancelled for good: used again, it ends the next request at once.
        const auto early =
            failureOf(client->get("/test/quiet", RequestOptions().withCancellation(handle)));
        QVERIFY(early);
        QCOMPARE(early->kind(), Kind::Cancelled);
        // Leaves time for a request sent by mistake to arrive; without the wait an empty list
        // would prove nothing.
        QTest::qWait(50);
        QVERIFY(f.server.requests().isEmpty());
    }

    void sessionHeaders_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("withStore");
        QTest::newRow("no session") << false << false;
        QTest::newRow("session without store") << true << false;
        QTest::newRow("session with store") << true << true;
    }

    void sessionHeaders() {
        QFETCH(bool, signedIn);
        QFETCH(bool, withStore);
        StandInFixture f;
        QVERIFY(f.started);
        routeEcho(f.server);
        if (signedIn)
            apiSessionProvider.set(f.container,
                                   withStore ? session("company-1", "store-1") : session());
        // A header of the same name given by the caller is replaced while a session exists.
        runToEnd(f.client()->get(
            "/test/echo",
            RequestOptions().withHeader("Authorization", "Basic x").withHeader("X-Extra", "kept")));
        const standin::StandInRequest request = f.server.requests().last();
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(request.header("Accept"), QByteArray("application/json"));
        QCOMPARE(request.header("X-Extra"), QByteArray("kept"));
        // Signed out, the caller's own header goes through untouched; signed in, the session's
        // token takes its place.
        QCOMPARE(request.header("Authorization"),
                 QByteArray(signedIn ? "Bearer token-1" : "Basic x"));
        // A header that was not sent reads as empty here, which covers the signed-out row.
        QCOMPARE(request.header("X-Tenant-Id"), QByteArray(signedIn ? "tenant-1" : ""));
        // Company and store must be left out altogether when the session has none, not sent with
        // an empty value, so their presence is checked and not their content.
        QCOMPARE(request.hasHeader("X-Company-Id"), withStore);
        QCOMPARE(request.hasHeader("X-Store-Id"), withStore);
        if (withStore) {
            QCOMPARE(request.header("X-Company-Id"), QByteArray("company-1"));
            QCOMPARE(request.header("X-Store-Id"), QByteArray("store-1"));
        }
    }

    void sessionHeadersStayWithTheService() {
        StandInFixture f;
        QVERIFY(f.started);
        routeEcho(f.server);
        apiSessionProvider.set(f.container, session("company-1", "store-1"));
        const QString elsewhere =
            QStringLiteral("https://127.0.0.1:%1/test/echo").arg(f.server.port());
        // The same server and port, but named by address and not by the host name of the base.
        // What counts is the host in the address, so the session must not go along.
        runToEnd(f.client()->get(elsewhere));
        const standin::StandInRequest request = f.server.requests().last();
        QVERIFY(!request.hasHeader("Authorization"));
        QVERIFY(!request.hasHeader("X-Tenant-Id"));
        QVERIFY(!request.hasHeader("X-Store-Id"));
    }

    void onlyStatus401EndsTheSession_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("streamed");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("401") << 401 << false << true;
        QTest::newRow("401 opening a stream") << 401 << true << true;
        QTest::newRow("403") << 403 << false << false;
        QTest::newRow("404 opening a stream") << 404 << true << false;
        QTest::newRow("500") << 500 << false << false;
    }

    void onlyStatus401EndsTheSession() {
        QFETCH(int, status);
        QFETCH(bool, streamed);
        QFETCH(bool, cleared);
        StandInFixture f;
        QVERIFY(f.started);
        routeEcho(f.server);
        // The fault answers in place of the echo route, with an error body whose message the test
        // expects to find again.
        f.server.addFault("GET", "/test/echo",
                          standin::StandInFault::status(status, standin::errorBody("X", "No.")));
        apiSessionProvider.set(f.container, session("company-1", "store-1"));
        auto client = f.client();
        const auto failure = streamed ? failureOf(client->openStream("GET", "/test/echo"))
                                      : failureOf(client->get("/test/echo"));
        QVERIFY(failure);
        QCOMPARE(failure->statusCode(), status);
        QCOMPARE(ApiException::fromHttpError(*failure).message, QStringLiteral("No."));
        // Cleared means the provider no longer holds a session; for the other statuses the session
        // set above must still be there.
        QCOMPARE(!f.container.read(apiSessionProvider).has_value(), cleared);
    }

    // A 401 ends the session only when that session sent the request: one that answers late
    // for an earlier session, or for a request sent while signed out, leaves the present one.
    void late401EndsOnlyItsOwnSession_data() {
        QTest::addColumn<bool>("sentSignedIn");
        QTest::addColumn<int>("change"); // 0: none, 1: other store, 2: next sign-in, 3: sign-out
        QTest::addColumn<bool>("cleared");
        QTest::newRow("same session") << true << 0 << true;
        QTest::newRow("same session, other store") << true << 1 << true;
        QTest::newRow("next session since") << true << 2 << false;
        QTest::newRow("signed out since") << true << 3 << false;
        QTest::newRow("sent signed out, signed in since") << false << 2 << false;
    }

    void late401EndsOnlyItsOwnSession() {
        QFETCH(bool, sentSignedIn);
        QFETCH(int, change);
        QFETCH(bool, cleared);
        StandInFixture f;
        QVERIFY(f.started);
        QPointer<standin::StandInStream> held;
        // The answer is kept open without a body and its stream remembered, so the test can change
        // the session while the request is under way and let the 401 finish afterwards.
        f.server.route("GET", "/test/late", [&held](const standin::StandInRequest&) {
            standin::StandInReply reply = standin::StandInReply::stream(
                "application/json", [&held](standin::StandInStream* s) { held = s; });
            reply.status = 401;
            return reply;
        });
        if (sentSignedIn)
            apiSessionProvider.set(f.container, session("company-1", "store-1"));
        auto client = f.client();
        std::optional<TransportFailure> failure;
        bool done = false;
        // The captures live in the lambda object and not in the coroutine, so request must outlive
        // the run; that is why it is a named variable. runToEnd() would not do here, since the
        // test has to act between sending and answering.
        auto request = [&]() -> QCoro::Task<> {
            try {
                co_await client->get("/test/late");
            } catch (const TransportFailure& refused) {
                failure = refused;
            }
            done = true;
        };
        auto waiting = request();
        QTRY_VERIFY(held);

        // A different token makes this another sign-in. Company and store alone would not, as the
        // next case shows.
        ApiSession next = session("company-2", "store-2");
        next.accessToken = "token-2";
        switch (change) {
        case 1:
            // Keeps the token and moves to another store: still the same session, so the late 401
            // ends it.
            apiSessionProvider.set(
                f.container, f.container.read(apiSessionProvider)
                                 ->copyWith({.companyId = "company-2", .storeId = "store-2"}));
            break;
        case 2:
            apiSessionProvider.set(f.container, next);
            break;
        case 3:
            apiSessionProvider.set(f.container, std::nullopt);
            break;
        }
        // Taken after the change and before the answer. In the sign-out row there is nothing to
        // keep, so the comparison below expects none on both sides.
        const std::optional<ApiSession> before = f.container.read(apiSessionProvider);
        held->writeChunk(R"({"error":{"code":"UNAUTHORIZED","message":"Expired."}})");
        held->end();
        QTRY_VERIFY(done);
        QVERIFY(failure);
        QCOMPARE(failure->statusCode(), 401);
        if (cleared)
            QVERIFY(!f.container.read(apiSessionProvider));
        else
            QCOMPARE(f.container.read(apiSessionProvider).has_value(), before.has_value());
    }

    // A storage or download host that takes the connection and then stays silent ends in a
    // time-out, never a transfer that waits for ever.
    void transferClientTimesOut_data() {
        QTest::addColumn<QString>("transfer");
        QTest::addColumn<bool>("handshake"); // times out connecting, else receiving
        QTest::newRow("upload, no answer") << "upload" << false;
        QTest::newRow("download, no answer") << "download" << false;
        QTest::newRow("download, head but no body") << "download head" << false;
        QTest::newRow("upload over TLS, no handshake") << "upload tls" << true;
    }

    void transferClientTimesOut() {
        QFETCH(QString, transfer);
        QFETCH(bool, handshake);
        // The head promises 100 bytes that never follow, so the time-out has to strike while the
        // body is awaited.
        SilentHost host(transfer == u"download head"
                            ? QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n")
                            : QByteArray());
        state::ProviderContainer container;
        container.overrideWith(transferClientOptionsProvider, [](state::Ref&) {
            ApiClientOptions options = ApiClientOptions::forTransfers();
            options.connectTimeout = shortTimeout;
            options.receiveTimeout = shortTimeout;
            return options;
        });
        auto client = container.read(transferClientProvider);
        std::optional<TransportFailure> failure;
        if (transfer.startsWith(u"upload")) {
            // An https address to a host that never speaks TLS: the connection is taken, but the
            // handshake gets no reply, so the connect time-out applies.
            const QUrl url = transfer == u"upload tls"
                                 ? QUrl(QStringLiteral("https://localhost:%1/put").arg(host.port()))
                                 : QUrl(host.url("/put"));
            failure =
                failureOf(client->upload("PUT", url, QByteArray("\x89PNG", 4),
                                         RequestOptions().withHeader("Content-Type", "image/png")));
        } else {
            try {
                std::unique_ptr<ApiStream> stream =
                    runToEnd(client->openStream("GET", host.url("/installer.msi")));
                // The content does not matter, the loop just reads until the failure. Without a
                // time-out it would wait here for ever, as nothing more comes.
                while (runToEnd(stream->nextChunk())) {
                }
            } catch (const TransportFailure& error) {
                failure = error;
            }
        }
        QVERIFY(failure);
        QCOMPARE(failure->kind(), handshake ? Kind::ConnectTimeout : Kind::ReceiveTimeout);
        // No response even in the row where a head with status 200 had arrived: a body that never
        // came makes it a failed transfer.
        QVERIFY(!failure->response());
    }

    void transferClientIsPlain() {
        StandInFixture f;
        QVERIFY(f.started);
        f.server.route("PUT", "/storage/photo", [](const standin::StandInRequest&) {
            return standin::StandInReply::noContent(200);
        });
        // A session is set on purpose, so that the missing headers below show the client leaves it
        // out and not that there was none to send.
        apiSessionProvider.set(f.container, session("company-1", "store-1"));
        auto transfer = f.container.read(transferClientProvider);
        // Two separate clients from one container: options or session handling of one do not reach
        // the other.
        QVERIFY(transfer != f.client());
        QCOMPARE(transfer->options().connectTimeout, std::chrono::milliseconds(10s));
        QCOMPARE(transfer->options().receiveTimeout, std::chrono::milliseconds(10s));
        // The reason why a download with a head but no body times out in transferClientTimesOut(),
        // where the service's own client would go on waiting when streaming.
        QVERIFY(!transfer->options().streamsMayPauseBeforeBody);
        const QString url = f.server.baseUrl().toString() + QStringLiteral("/storage/photo");
        runToEnd(transfer->send("PUT", url, QByteArray("\x89PNG", 4),
                                RequestOptions().withHeader("Content-Type", "image/png")));
        const standin::StandInRequest request = f.server.requests().last();
        QCOMPARE(request.body, QByteArray("\x89PNG", 4));
        QCOMPARE(request.header("Content-Type"), QByteArray("image/png"));
        QCOMPARE(request.header("Content-Length"), QByteArray("4"));
        QVERIFY(!request.hasHeader("Authorization"));
        QVERIFY(!request.hasHeader("X-Tenant-Id"));
        // The service client asks for JSON by default; a transfer must not, as a storage host may
        // answer with anything.
        QVERIFY(request.header("Accept") != QByteArray("application/json"));

        // Its refusals leave the session alone.
        f.server.addFault("PUT", "/storage/photo", standin::StandInFault::status(401, Json()));
        // A 401 from a storage host says nothing about the sign-in to the service, so the session
        // set above must survive it.
        QVERIFY(failureOf(transfer->send("PUT", url, QByteArray("x"))));
        QVERIFY(f.container.read(apiSessionProvider));
    }
};

// Runs the tests with a QCoreApplication: the network and the timers need an event loop, but no
// display. The moc file is included below because the class with Q_OBJECT is defined in a source
// file and not in a header.
QTEST_GUILESS_MAIN(TestApiClient)
#include "TestApiClient.moc"
