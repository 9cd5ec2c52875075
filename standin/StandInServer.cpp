/*
 * Serves HTTPS on the loopback address and decides what becomes of each request. receive() records
 * the request and takes at most one matching fault; applyFault() acts it out, at once or from a
 * timer, while a request without a fault goes straight to answer(), which picks a route and runs
 * its handler. The result leaves through an AnswerChannel that timers and streams share, and
 * openStream() takes over for bodies written over time. Control requests skip both the record and
 * the faults. Servers of one process share a seeded workspace, which the constructor copies or,
 * the first time, fills.
 */
#include "standin/StandInServer.h"

#include "standin/AnswerChannel.h"
#include "standin/DemoSeed.h"
#include "standin/ServiceRoutes.h"
#include "standin/StandInStream.h"

#include <QAbstractHttpServer>
#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMetaEnum>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace kiv::standin {

namespace {

// Matched against the decoded path in receive(), before the request is recorded and before faults
// are looked up.
const QString kControlPrefix = QStringLiteral("/__standin/");
// The body of a malformed answer: JSON cut off in the middle.
const QByteArray kMalformedBody = R"({"data": [{"id": "1", "name": )";

// Gives the upper-case form that route() and addFault() also store, so methods can be compared
// with ==. The enum key "Get" becomes "GET"; a value without a key becomes "UNKNOWN".
QString methodName(QHttpServerRequest::Method method) {
    const char* key = QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(int(method));
    return key ? QString::fromLatin1(key).toUpper() : QStringLiteral("UNKNOWN");
}

// Writes a JSON list of about `total` bytes ("[0,0,...,0]", endless when below 0) into the
// stream only as fast as the client takes it: the stand-in never holds more than a few blocks.
void pourList(StandInStream* stream, qint64 total) {
    // 64 KiB of "0,", built once and shared by all streams. Its even length means a full block
    // ends after a comma.
    static const QByteArray block = QByteArray("0,").repeated(32 * 1024);
    constexpr qint64 pendingLimit = 256 * 1024;
    // The 3 bytes taken off are the opening "[" and the closing "0]". For a total of 10, 7 are
    // left: "0,0,0," and a blank, which makes "[0,0,0, 0]". Totals below 3 still give "[0]". The
    // count is shared because connect() stores a copy of the lambda, and that copy must go on from
    // where the first direct call stopped.
    auto left = std::make_shared<qint64>(total < 0 ? -1 : std::max<qint64>(total - 3, 0));
    const auto pour = [stream, left] {
        while (stream->isOpen() && stream->bytesPending() < pendingLimit) {
            if (*left == 0) {
                stream->writeChunk("0]");
                stream->end();
                return;
            }
            // An endless list keeps left at -1: it takes a full block each time and is never
            // counted down, so the end branch above is not reached.
            const qint64 size = *left < 0 ? block.size() : std::min<qint64>(*left, block.size());
            // An odd size ends in a blank, so the list stays valid JSON.
            QByteArray piece = block.left(size & ~qint64(1));
            if (size % 2 != 0)
                piece += ' ';
            stream->writeChunk(piece);
            if (*left > 0)
                *left -= size;
        }
    };
    QObject::connect(stream, &StandInStream::drained, stream, pour);
    stream->writeChunk("[");
    // The first round is started by hand; later rounds come from drained, once the loop has
    // stopped at the pending limit.
    pour();
}

// Writes the head of a JSON list, then `bytes` more bytes every intervalMs, never ending.
void trickleList(StandInStream* stream, qint64 bytes, int intervalMs) {
    // Halving rounds down, so one extra pair covers odd sizes: for 5 bytes, 5 / 2 + 1 = 3 pairs
    // give 6 bytes, cut to 5.
    const QByteArray piece = QByteArray("0,").repeated(bytes / 2 + 1).left(bytes);
    // As a child of the stream the timer is deleted with it, so no tick can reach a stream that is
    // gone.
    auto* timer = new QTimer(stream);
    QObject::connect(timer, &QTimer::timeout, stream,
                     [stream, piece] { stream->writeChunk(piece); });
    stream->writeChunk("[");
    timer->start(intervalMs);
}

// The common form for exceptions, whether they come from a handler or from the server's own steps.
StandInReply internalError(const QString& what) {
    return StandInReply::error(500, QStringLiteral("INTERNAL_ERROR"),
                               QStringLiteral("The stand-in failed to answer: ") + what);
}

// The workspace as the areas seed it: every server of a process starts from the same one, and
// building it again (thousands of catalog entries) was most of what a test spent on a fresh
// server. Empty until the first server has seeded it.
std::optional<Json>& seededWorkspace() {
    static std::optional<Json> seeded;
    return seeded;
}

} // namespace

// Qt's server does the HTTP parsing and TLS; every complete request comes to us with its
// responder, so routing, faults and late answers are ours.
class StandInServer::HttpEndpoint final : public QAbstractHttpServer {
public:
    explicit HttpEndpoint(StandInServer* owner)
        : QAbstractHttpServer(owner)
        , m_owner(owner) {}

protected:
    // Returning true tells Qt that the request is taken, even when its answer is written much
    // later through the responder.
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override {
        m_owner->receive(request, makeResponder(request, socket));
        return true;
    }
    // Nothing to do here, since handleRequest() accepts every request.
    void missingHandler(const QHttpServerRequest&, QTcpSocket*) override {}

private:
    StandInServer* m_owner;
};

// The password is read from m_options, not from the parameter, which has been moved from by then;
// this relies on m_options being declared before m_state.
StandInServer::StandInServer(StandInOptions options, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_state(seededWorkspace() ? *seededWorkspace() : demoWorkspace(), m_options.accountPassword)
    , m_http(new HttpEndpoint(this)) {
    registerControlRoutes();
    // Each area seeds what the workspace lacks, so a copy of a seeded one is left as it is.
    registerServiceRoutes(*this);
    // Must come after registerServiceRoutes(), or the stored copy would lack what the areas seed.
    // It is also taken before the server listens, so no request has changed the workspace yet.
    if (!seededWorkspace())
        seededWorkspace() = m_state.workspace();
}

// The endpoint and the streams are child objects, so QObject's destructor deletes them.
StandInServer::~StandInServer() = default;

// Checks the files first and listens last, so a bad certificate or key is reported before a port
// is taken. Each failure goes through fail(), which stores the message for errorString().
bool StandInServer::start(quint16 port) {
    m_errorString.clear();
    const auto fail = [this](const QString& message) {
        m_errorString = message;
        return false;
    };

    const QList<QSslCertificate> chain =
        QSslCertificate::fromPath(m_options.certificatePath, QSsl::Pem);
    if (chain.isEmpty())
        return fail(QStringLiteral("No PEM certificate in %1.").arg(m_options.certificatePath));

    QFile keyFile(m_options.privateKeyPath);
    if (!keyFile.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Cannot read the private key %1: %2")
                        .arg(m_options.privateKeyPath, keyFile.errorString()));
    const QByteArray keyPem = keyFile.readAll();
    // QSslKey has to be told the algorithm and is null when the PEM does not fit it, so RSA is
    // tried first and EC second.
    QSslKey key(keyPem, QSsl::Rsa, QSsl::Pem);
    if (key.isNull())
        key = QSslKey(keyPem, QSsl::Ec, QSsl::Pem);
    if (key.isNull())
        return fail(QStringLiteral("%1 holds no RSA or EC private key in PEM form.")
                        .arg(m_options.privateKeyPath));

    // The signing key is optional, but once a path is given, a key that cannot be loaded stops the
    // start.
    if (!m_options.updateSigningKeyPath.isEmpty()) {
        QString error;
        m_updateSigningKey = UpdateSigningKey::fromPemFile(m_options.updateSigningKeyPath, &error);
        if (!m_updateSigningKey)
            return fail(error);
    }

    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificateChain(chain);
    tls.setPrivateKey(key);
    tls.setProtocol(QSsl::SecureProtocols);
    // Offering just HTTP/1.1 keeps clients off HTTP/2, which forbids the chunked Transfer-Encoding
    // header that openStream() sends.
    tls.setAllowedNextProtocols({QSslConfiguration::NextProtocolHttp1_1});
    m_http->sslSetup(tls);

    // listen() returns the port actually bound, which matters when 0 was asked for, and 0 on
    // failure.
    m_port = m_http->listen(QHostAddress::LocalHost, port);
    if (m_port == 0)
        return fail(QStringLiteral("Cannot listen on 127.0.0.1 port %1.").arg(port));
    return true;
}

// Meaningful only after a successful start(); until then the port in it is 0.
QUrl StandInServer::baseUrl() const {
    return QUrl(QStringLiteral("https://localhost:%1").arg(m_port));
}

void StandInServer::route(const QString& method, const QString& pathPattern, Handler handler) {
    const QString upper = method.toUpper();
    // A replaced handler keeps its place in the list, and place matters: answer() lets the earlier
    // of two routes with equally many parameters win.
    for (Route& existing : m_routes) {
        if (existing.method == upper && existing.pattern.text() == pathPattern) {
            existing.handler = std::move(handler);
            return;
        }
    }
    m_routes.push_back({upper, PathPattern(pathPattern), std::move(handler)});
}

void StandInServer::addFault(const QString& method, const QString& pathPattern,
                             StandInFault fault) {
    // takeFault() counts down only after it has found a match, so an entry with count 0 would
    // still act once if it were stored.
    if (fault.count == 0)
        return;
    m_faults.push_back({method.toUpper(), PathPattern(pathPattern), std::move(fault)});
}

// A fault already taken and waiting for its delay is a copy held by the timer, so it still acts.
void StandInServer::clearFaults() {
    m_faults.clear();
}

// A closed stream lives on until its deferred deletion runs, so both the pointer and the open
// state are checked.
QList<StandInStream*> StandInServer::openStreams() const {
    QList<StandInStream*> open;
    for (const QPointer<StandInStream>& stream : m_streams) {
        if (stream && stream->isOpen())
            open.append(stream.data());
    }
    return open;
}

// The pointer leads into this server and must not outlive it; it is null as long as no key is
// loaded.
const UpdateSigningKey* StandInServer::updateSigningKey() const {
    return m_updateSigningKey ? &*m_updateSigningKey : nullptr;
}

void StandInServer::receive(const QHttpServerRequest& incoming, QHttpServerResponder&& responder) {
    // Shared because the answer may outlast this call: a delay timer or an open stream keeps the
    // channel alive.
    auto channel = std::make_shared<AnswerChannel>(std::move(responder));
    // Called from the socket's signal: nothing may escape into the event loop.
    try {
        StandInRequest request;
        request.method = methodName(incoming.method());
        // Patterns are matched against the encoded path, where "%2F" inside a segment still
        // differs from a separating slash; the decoded path can no longer tell them apart.
        const QString encodedPath = incoming.url().path(QUrl::FullyEncoded);
        request.path = QUrl::fromPercentEncoding(encodedPath.toUtf8());
        request.query = incoming.query();
        request.headers = incoming.headers();
        request.body = incoming.body();

        if (request.path.startsWith(kControlPrefix)) {
            if (!incoming.remoteAddress().isLoopback()) {
                channel->writeAnswer(StandInReply::error(
                    403, QStringLiteral("FORBIDDEN"),
                    QStringLiteral("Control endpoints answer only on loopback.")));
                return;
            }
            answer(std::move(request), encodedPath, channel);
            return;
        }

        // Recorded before any fault acts, so dropped requests show up too. This copy's pathParams
        // stay empty, since answer() fills them in its own copy.
        m_requests.append(request);
        const std::optional<StandInFault> fault = takeFault(request, encodedPath);
        if (!fault) {
            answer(std::move(request), encodedPath, channel);
        } else if (fault->delayMs > 0) {
            // With this as context, the timer does not fire once the server is destroyed. The
            // lambda holds its own copies because the locals are gone by then.
            QTimer::singleShot(fault->delayMs, this,
                               [this, fault = *fault, request, encodedPath, channel] {
                                   applyFault(fault, request, encodedPath, channel);
                               });
        } else {
            applyFault(*fault, std::move(request), encodedPath, channel);
        }
    } catch (const std::exception& e) {
        channel->writeAnswer(internalError(QString::fromUtf8(e.what())));
    } catch (...) {
        channel->writeAnswer(internalError(QStringLiteral("unknown exception")));
    }
}

// The first match in the order of adding wins and uses up one of its requests. With count 2, the
// first request leaves 1 and the second reaches 0 and removes the entry; after that, the next
// fault for the endpoint gets its turn.
std::optional<StandInFault> StandInServer::takeFault(const StandInRequest& request,
                                                     const QString& encodedPath) {
    for (auto it = m_faults.begin(); it != m_faults.end(); ++it) {
        if (it->method != u"*" && it->method != request.method)
            continue;
        if (!it->pattern.match(encodedPath))
            continue;
        // Copied before the countdown, because erase() destroys the entry.
        const StandInFault fault = it->fault;
        if (it->fault.count != StandInFault::kPersistent && --it->fault.count <= 0)
            m_faults.erase(it);
        return fault;
    }
    return std::nullopt;
}

void StandInServer::applyFault(const StandInFault& fault, StandInRequest request,
                               const QString& encodedPath,
                               const std::shared_ptr<AnswerChannel>& channel) {
    // Also runs from a timer: the same rule, nothing escapes.
    try {
        switch (fault.kind) {
        case StandInFault::Kind::Delay:
            // The wait is already over when this runs, so all that remains is the normal answer.
            answer(std::move(request), encodedPath, channel);
            return;
        case StandInFault::Kind::Status:
            channel->writeAnswer(
                StandInReply::bytes(fault.body, fault.contentType, fault.statusCode));
            return;
        case StandInFault::Kind::MalformedJson:
            channel->writeAnswer(StandInReply::bytes(kMalformedBody, "application/json"));
            return;
        case StandInFault::Kind::Drop:
            channel->drop();
            return;
        case StandInFault::Kind::DropAnswer:
            answer(std::move(request), encodedPath, channel, AnswerFate::Discard);
            return;
        case StandInFault::Kind::MalformedAnswer:
            answer(std::move(request), encodedPath, channel, AnswerFate::Malform);
            return;
        case StandInFault::Kind::HugeAnswer:
            // Neither this kind nor Trickle runs a route: the stream is opened directly, so the
            // path needs no handler and no workspace change is made.
            openStream(StandInReply::stream(
                           "application/json",
                           [total = fault.bytes](StandInStream* s) { pourList(s, total); }),
                       std::move(request), channel);
            return;
        case StandInFault::Kind::Trickle:
            openStream(
                StandInReply::stream("application/json",
                                     [bytes = fault.bytes, every = fault.intervalMs](
                                         StandInStream* s) { trickleList(s, bytes, every); }),
                std::move(request), channel);
            return;
        }
    } catch (const std::exception& e) {
        channel->writeAnswer(internalError(QString::fromUtf8(e.what())));
    } catch (...) {
        channel->writeAnswer(internalError(QStringLiteral("unknown exception")));
    }
}

// Picks the route, runs its handler and lets fate decide how the result leaves. Exceptions from
// the handler become a 500 reply here, so they pass through the same fate handling as other
// replies.
void StandInServer::answer(StandInRequest request, const QString& encodedPath,
                           const std::shared_ptr<AnswerChannel>& channel, AnswerFate fate) {
    const Route* best = nullptr;
    QHash<QString, QString> parameters;
    bool pathKnown = false;
    for (const Route& candidate : m_routes) {
        auto matched = candidate.pattern.match(encodedPath);
        if (!matched)
            continue;
        // Noted before the method is compared: a path known under another method gives 405, an
        // unknown path 404.
        pathKnown = true;
        if (candidate.method != request.method)
            continue;
        // Fewer parameters means a more specific pattern: "/items/search" with 0 beats
        // "/items/:id" with 1. The strict comparison keeps the earlier route on a tie.
        if (!best || candidate.pattern.parameterCount() < best->pattern.parameterCount()) {
            best = &candidate;
            parameters = std::move(*matched);
        }
    }
    if (!best) {
        const QString what = request.method + u' ' + request.path;
        channel->writeAnswer(
            pathKnown ? StandInReply::error(405, QStringLiteral("METHOD_NOT_ALLOWED"),
                                            QStringLiteral("No route for %1.").arg(what))
                      : StandInReply::error(404, QStringLiteral("NOT_FOUND"),
                                            QStringLiteral("No route for %1.").arg(what)));
        return;
    }

    request.pathParams = std::move(parameters);
    // Registering can reallocate m_routes or overwrite the handler while it runs, so a copy is
    // called and best must not be used after this line.
    const Handler handler = best->handler; // a handler may register routes
    StandInReply reply;
    try {
        reply = handler(request);
    } catch (const std::exception& e) {
        reply = internalError(QString::fromUtf8(e.what()));
    } catch (...) {
        reply = internalError(QStringLiteral("unknown exception"));
    }
    // Refusals and streams pass unchanged. A success keeps its status, so a 201 stays 201, but the
    // new reply does not carry over the extra headers.
    if (fate == AnswerFate::Malform && !reply.isStream() && reply.status >= 200 &&
        reply.status <= 299)
        reply = StandInReply::bytes(kMalformedBody, "application/json", reply.status);
    // Tested before isStream(), so a discarded streamed reply is never opened and its callback
    // never runs.
    if (fate == AnswerFate::Discard)
        channel->drop();
    else if (reply.isStream())
        openStream(reply, std::move(request), channel);
    else
        channel->writeAnswer(reply);
}

void StandInServer::openStream(const StandInReply& reply, StandInRequest request,
                               const std::shared_ptr<AnswerChannel>& channel) {
    HeaderList headers{{"Content-Type", reply.contentType},
                       {"Cache-Control", "no-cache"},
                       {"Transfer-Encoding", "chunked"}};
    headers.append(reply.headers);
    // The head goes out before the callback runs, so a later failure can no longer be turned into
    // an error status.
    channel->writeHead(reply.status, headers);

    auto* stream = new StandInStream(channel, std::move(request), this);
    // Entries of deleted streams have turned null by themselves; clearing them here keeps the list
    // from growing with each stream.
    m_streams.removeAll(nullptr);
    m_streams.append(stream);
    // Connected before the callback, which may end the stream at once, as a short list does.
    // Deferred deletion keeps the pointer valid for the rest of this method.
    connect(stream, &StandInStream::closed, stream, &QObject::deleteLater);
    try {
        reply.streamOpened(stream);
    } catch (const std::exception& e) {
        qWarning("kiv-standin: the stream of %s failed: %s", qPrintable(stream->request().path),
                 e.what());
        // With the head already sent, ending the body is all that is left; streamOpened is not
        // emitted for a failed stream.
        stream->end();
        return;
    } catch (...) {
        qWarning("kiv-standin: the stream of %s failed", qPrintable(stream->request().path));
        stream->end();
        return;
    }
    // Emitted after the callback, so listeners meet a stream that may already hold data or even be
    // closed.
    Q_EMIT streamOpened(stream);
}

void StandInServer::registerControlRoutes() {
    // Faults for the running executable: {"method": "GET", "path": "/api/v1/stores", ...}
    // with the fault's own keys (StandInFault::fromJson).
    route(QStringLiteral("POST"), kControlPrefix + QStringLiteral("faults"),
          [this](const StandInRequest& request) {
              const std::optional<Json> body = request.json();
              if (!body || !body->is_object())
                  return StandInReply::error(400, QStringLiteral("INVALID_FAULT"),
                                             QStringLiteral("The body must be a JSON object."));
              const auto method = body->find("method");
              const auto path = body->find("path");
              // The checks run left to right, so the iterators are compared with end() before they
              // are read.
              if (method == body->end() || !method->is_string() || method->empty() ||
                  path == body->end() || !path->is_string() ||
                  !path->get<std::string>().starts_with('/'))
                  return StandInReply::error(
                      400, QStringLiteral("INVALID_FAULT"),
                      QStringLiteral(R"("method" and "path" (starting with "/") are required.)"));
              QString error;
              std::optional<StandInFault> fault = StandInFault::fromJson(*body, &error);
              if (!fault)
                  return StandInReply::error(400, QStringLiteral("INVALID_FAULT"), error);
              // The fault applies from the next matching request on; this one has already passed
              // the point where faults are taken.
              addFault(QString::fromStdString(method->get<std::string>()),
                       QString::fromStdString(path->get<std::string>()), std::move(*fault));
              return StandInReply::noContent();
          });
    // Control requests never meet faults, so this works even while a persistent fault for "*"
    // matches the path.
    route(QStringLiteral("DELETE"), kControlPrefix + QStringLiteral("faults"),
          [this](const StandInRequest&) {
              clearFaults();
              return StandInReply::noContent();
          });
}

} // namespace kiv::standin
