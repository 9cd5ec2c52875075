#pragma once

#include "standin/PathPattern.h"
#include "standin/StandInFault.h"
#include "standin/StandInReply.h"
#include "standin/StandInRequest.h"
#include "standin/StandInState.h"
#include "standin/StandInStream.h"
#include "standin/UpdateSigningKey.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QHttpServerRequest;
class QHttpServerResponder;

namespace kiv::standin {

class AnswerChannel;

struct StandInOptions {
    QString certificatePath; // PEM, the leaf first
    QString privateKeyPath;  // PEM
    // The password of the demo account and the other seeded accounts; never built in.
    QString accountPassword;
    QString updateSigningKeyPath; // PEM Ed25519 key; optional
};

// The stand-in for the inventory service: HTTPS on 127.0.0.1, an in-memory demo workspace,
// routes registered by the areas that need them, per-endpoint faults and a record of every
// request. Usable in-process by tests (start on port 0) and by the kiv-standin executable.
class StandInServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<StandInReply(const StandInRequest&)>;

    explicit StandInServer(StandInOptions options, QObject* parent = nullptr);
    ~StandInServer() override;

    // Loads certificate and keys and listens on 127.0.0.1; port 0 picks a free port.
    // On failure errorString() says why.
    bool start(quint16 port = 0);
    quint16 port() const { return m_port; }
    QUrl baseUrl() const; // "https://localhost:<port>"
    const QString& errorString() const { return m_errorString; }

    // Answers method and path pattern ("/api/v1/notifications/:id/read") with the handler;
    // registering the same method and pattern again replaces the handler. Of several
    // matching routes the one with the fewest parameters answers.
    void route(const QString& method, const QString& pathPattern, Handler handler);

    // Queues a fault for method ("*" for any) and path pattern; faults of the same endpoint
    // act in the order they were added.
    void addFault(const QString& method, const QString& pathPattern, StandInFault fault);
    void clearFaults();

    // Every request received, control requests ("/__standin/...") apart, in arrival order.
    const QList<StandInRequest>& requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }

    // Streamed answers still open. A stream is deleted soon after it closes: keep it in a
    // QPointer.
    QList<StandInStream*> openStreams() const;

    StandInState& state() { return m_state; }
    const StandInState& state() const { return m_state; }
    // Loaded by start() when the options name one.
    const UpdateSigningKey* updateSigningKey() const;

Q_SIGNALS:
    void streamOpened(kiv::standin::StandInStream* stream);

private:
    class HttpEndpoint;
    struct Route {
        QString method;
        PathPattern pattern;
        Handler handler;
    };
    struct FaultEntry {
        QString method;
        PathPattern pattern;
        StandInFault fault;
    };

    void receive(const QHttpServerRequest& request, QHttpServerResponder&& responder);
    std::optional<StandInFault> takeFault(const StandInRequest& request,
                                          const QString& encodedPath);
    void applyFault(const StandInFault& fault, StandInRequest request, const QString& encodedPath,
                    const std::shared_ptr<AnswerChannel>& channel);
    // What becomes of the route's answer: sent, discarded (the connection closes without it) or,
    // for a success, sent with a broken body.
    enum class AnswerFate { Send, Discard, Malform };
    void answer(StandInRequest request, const QString& encodedPath,
                const std::shared_ptr<AnswerChannel>& channel, AnswerFate fate = AnswerFate::Send);
    void openStream(const StandInReply& reply, StandInRequest request,
                    const std::shared_ptr<AnswerChannel>& channel);
    void registerControlRoutes();

    StandInOptions m_options;
    StandInState m_state;
    std::optional<UpdateSigningKey> m_updateSigningKey;
    HttpEndpoint* m_http = nullptr;
    quint16 m_port = 0;
    QString m_errorString;
    std::vector<Route> m_routes;
    std::vector<FaultEntry> m_faults;
    QList<StandInRequest> m_requests;
    QList<QPointer<StandInStream>> m_streams;
};

} // namespace kiv::standin
