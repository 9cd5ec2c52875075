#include "standin/StandInServer.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslError>
#include <QTest>

#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using namespace kiv::standin;

// Lets a fault be stored in a test data column and fetched again with QFETCH. The macro has to
// stand at global scope, outside any namespace, which is why the type name is fully qualified.
Q_DECLARE_METATYPE(kiv::standin::StandInFault)

namespace {

// KIV_DEV_DIR has to be a macro that expands to a string literal, since QStringLiteral accepts
// nothing else. The certs and update folders used below are looked up under it.
const QString kDevDir = QStringLiteral(KIV_DEV_DIR);
const QString kPassword = QStringLiteral("test-only-password");

// Returns a new value each time, so a test can alter one field without touching the others'
// options. The update signing key path is left at its default, and loadsUpdateSigningKey() relies
// on such a server having no signing key.
StandInOptions testOptions() {
    StandInOptions options;
    options.certificatePath = kDevDir + QStringLiteral("/certs/standin.pem");
    options.privateKeyPath = kDevDir + QStringLiteral("/certs/standin-key.pem");
    options.accountPassword = kPassword;
    return options;
}

// When the connection ends before any HTTP answer the attribute is an invalid QVariant, which
// converts to 0. The tests on dropped answers expect exactly that 0.
int statusOf(QNetworkReply* reply) {
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// Returns false only after five seconds without an end. True means that the reply ended, not that
// it succeeded, so callers still check the error or the status.
bool waitFinished(QNetworkReply* reply) {
    // A reply that has already finished will not emit the signal again, so a spy made now would
    // wait the full five seconds for nothing.
    if (reply->isFinished())
        return true;
    QSignalSpy finished(reply, &QNetworkReply::finished);
    return finished.wait(5000);
}

// The last argument turns exceptions off: bad input gives a discarded value instead of a throw.
// The malformed JSON row in faults() checks for that with is_discarded().
Json parsed(const QByteArray& bytes) {
    return Json::parse(bytes.cbegin(), bytes.cend(), nullptr, false);
}

// JSON values are compared as their text: QCOMPARE cannot take them directly.
QString text(const Json& value) {
    return QString::fromStdString(value.dump());
}
// A missing value becomes an empty string, which no JSON document dumps to, so it can never
// compare equal to an expected document.
QString text(const std::optional<Json>& value) {
    return value ? text(*value) : QString();
}

// The fault tests compare this body byte for byte, so it must reach the client exactly as written
// here, not parsed and dumped again.
const QByteArray kProbeBody = R"({"probe":"ok"})";

// Every product id the seeded records name (keys "product_id" and "productId", at any depth),
// with the store of the nearest record above that names one, and where it sits.
struct NamedProduct {
    std::string productId;
    // Empty when no object around the id names a store; the catalog check then accepts a product
    // of any store.
    std::string storeId;
    // A path from the workspace key downwards, in the form area[0].lines[2].product_id. It serves
    // only to make a failure message point at the record.
    std::string where;
};

// Walks the value depth first and appends to out, which it never clears, so one list can gather
// several areas. Array steps add an index such as [0] to the path and object steps add a dot and
// the key. Strings, numbers and null end the walk.
void collectProductIds(const Json& value, const std::string& storeId, const std::string& where,
                       std::vector<NamedProduct>& out) {
    if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i)
            collectProductIds(value[i], storeId, where + "[" + std::to_string(i) + "]", out);
        return;
    }
    if (!value.is_object())
        return;
    // A copy for this object alone: a store named here holds for everything below it but does not
    // leak to its siblings or back to the caller.
    std::string store = storeId;
    // The store is settled before any child is visited, so the position of the store key among the
    // others does not matter. If both spellings are present, storeId wins because it is read last;
    // a value that is not a string leaves the inherited store in place.
    for (const char* key : {"store_id", "storeId"}) {
        const auto it = value.find(key);
        if (it != value.end() && it->is_string())
            store = it->get<std::string>();
    }
    for (const auto& [key, child] : value.items()) {
        // An id that is not a string, such as null, falls to the recursive call, which returns at
        // once for anything but an array or object, so it is not collected.
        if ((key == "product_id" || key == "productId") && child.is_string())
            out.push_back({child.get<std::string>(), store, where + "." + key});
        else
            collectProductIds(child, store, where + "." + key, out);
    }
}

} // namespace

// Each private slot other than init(), cleanup() and the _data functions is run by Qt Test as a
// test, once for each row of its table if it has one. A new test needs only a new slot here.
class TestStandInServer : public QObject {
    Q_OBJECT

    std::unique_ptr<StandInServer> m_server;
    // Declared after m_server, so it is also destroyed first if the test object goes away without
    // cleanup().
    std::unique_ptr<QNetworkAccessManager> m_network;
    // Filled by the handler that init() connects. The errors are only noted, never ignored on the
    // reply, so a certificate that fails verification still makes the request fail.
    QList<QSslError> m_sslErrors;

    // All requests of the tests go through here. The path must come already percent-encoded, with
    // its query attached. The reply belongs to m_network and lives until cleanup(), so callers do
    // not delete it.
    QNetworkReply* send(const QByteArray& verb, const QString& pathAndQuery,
                        const QByteArray& body = {}, const HeaderList& headers = {},
                        const QString& host = QStringLiteral("localhost")) {
        // The path has to be filled in last: QString::arg() reads a percent sign followed by
        // digits as a place marker. With n%207 inserted earlier, a later arg() could replace part
        // of the escape instead of the intended marker.
        QNetworkRequest request(QUrl(
            QStringLiteral("https://%1:%2%3").arg(host).arg(m_server->port()).arg(pathAndQuery)));
        // Aborts a request when no data moves for five seconds. The 1500 ms waits used in
        // faults_data() stay well below it; a longer delay there would end in a timeout instead of
        // the expected answer.
        request.setTransferTimeout(5000);
        if (!body.isEmpty())
            request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        // Applied after the content type, so a caller can replace that header by passing its own.
        for (const auto& [name, value] : headers)
            request.setRawHeader(name, value);
        // The custom request call takes any verb, so GET, PUT and DELETE share one path with POST.
        return m_network->sendCustomRequest(request, verb, body);
    }
    QNetworkReply* get(const QString& path) { return send("GET", path); }

    // Sends the request and waits for the answer's status.
    int statusFor(const QByteArray& verb, const QString& path, const QByteArray& body = {}) {
        // A result of -1 means that the reply did not finish in time, which stays distinct from
        // the 0 of a reply that finished without an HTTP status.
        QNetworkReply* reply = send(verb, path, body);
        if (!waitFinished(reply))
            return -1;
        return statusOf(reply);
    }

private Q_SLOTS:
    // Qt Test calls this before every test and again before every data row. If a check fails here,
    // the test itself is not run.
    void init() {
        m_server = std::make_unique<StandInServer>(testOptions());
        // Port 0 asks the system for any free port, so several runs can go on at once. The port
        // really taken is read back by send() for each request.
        QVERIFY2(m_server->start(0), qPrintable(m_server->errorString()));
        QVERIFY(m_server->port() != 0);
        m_server->route(QStringLiteral("GET"), QStringLiteral("/api/v1/probe"),
                        [](const StandInRequest&) {
                            return StandInReply::bytes(kProbeBody, "application/json");
                        });
        m_server->route(QStringLiteral("POST"), QStringLiteral("/api/v1/probe"),
                        [](const StandInRequest&) { return StandInReply::noContent(); });
        // A second endpoint that the fault tests leave alone, so they can show that a fault on the
        // probe neither blocks nor changes anything else.
        m_server->route(QStringLiteral("GET"), QStringLiteral("/api/v1/other"),
                        [](const StandInRequest&) {
                            return StandInReply::json({{"other", 1}});
                        });
        m_network = std::make_unique<QNetworkAccessManager>();
        m_sslErrors.clear();
        connect(m_network.get(), &QNetworkAccessManager::sslErrors, this,
                [this](QNetworkReply*, const QList<QSslError>& errors) { m_sslErrors += errors; });
    }

    // Runs after each test, failed ones included. The client goes first, taking its replies and
    // connections with it while the server they talk to still exists.
    void cleanup() {
        m_network.reset();
        m_server.reset();
    }

    // The same certificate has to be valid for the host name and for the IPv4 address, because the
    // client checks it against whichever one stands in the URL.
    void answersOverVerifiedTls_data() {
        QTest::addColumn<QString>("host");
        QTest::newRow("localhost") << QStringLiteral("localhost");
        QTest::newRow("IPv4 loopback") << QStringLiteral("127.0.0.1");
    }
    // Follows one request all the way: the handler echoes what it was given, so n%207 in the path
    // must come back as "n 7" and limit=100 as the string "100". The custom header shows that
    // withHeader() reaches the client too.
    void answersOverVerifiedTls() {
        QFETCH(QString, host);
        m_server->route(QStringLiteral("GET"), QStringLiteral("/api/v1/notifications/:id/read"),
                        [](const StandInRequest& request) {
                            return StandInReply::json(
                                       {{"id", request.pathParam("id").toStdString()},
                                        {"limit", request.queryValue("limit").toStdString()}})
                                .withHeader("X-Stand-In", "yes");
                        });
        QNetworkReply* reply =
            send("GET", QStringLiteral("/api/v1/notifications/n%207/read?limit=100"), {}, {}, host);
        QVERIFY(waitFinished(reply));
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QVERIFY(m_sslErrors.isEmpty());
        QCOMPARE(statusOf(reply), 200);
        QCOMPARE(reply->header(QNetworkRequest::ContentTypeHeader).toString(),
                 QStringLiteral("application/json"));
        QCOMPARE(reply->rawHeader("X-Stand-In"), QByteArray("yes"));
        QCOMPARE(text(parsed(reply->readAll())), text(Json({{"id", "n 7"}, {"limit", "100"}})));
        // Compares the certificate the client saw with the first one in the configured file, so
        // the server's own certificate has to stand first there. This proves the options were
        // used, not merely that some accepted certificate was served.
        const auto served = QSslCertificate::fromPath(testOptions().certificatePath);
        QVERIFY(!served.isEmpty());
        QCOMPARE(reply->sslConfiguration().peerCertificate(), served.first());
    }

    // A path that no route matches gives 404, while a known path asked with a verb it has no route
    // for gives 405. A trailing slash makes a different path: /api/v1/probe/ does not reach
    // /api/v1/probe.
    void unknownRouteAnswersErrorBody_data() {
        QTest::addColumn<QByteArray>("verb");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::newRow("unknown path") << QByteArray("GET") << QStringLiteral("/api/v1/nowhere")
                                      << 404 << QStringLiteral("NOT_FOUND");
        QTest::newRow("trailing slash") << QByteArray("GET") << QStringLiteral("/api/v1/probe/")
                                        << 404 << QStringLiteral("NOT_FOUND");
        QTest::newRow("unanswered method") << QByteArray("PUT") << QStringLiteral("/api/v1/probe")
                                           << 405 << QStringLiteral("METHOD_NOT_ALLOWED");
    }
    void unknownRouteAnswersErrorBody() {
        QFETCH(QByteArray, verb);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QString, code);
        QNetworkReply* reply = send(verb, path);
        QVERIFY(waitFinished(reply));
        QCOMPARE(statusOf(reply), status);
        QCOMPARE(reply->header(QNetworkRequest::ContentTypeHeader).toString(),
                 QStringLiteral("application/json"));
        const Json body = parsed(reply->readAll());
        // The error body is an object with one single key, "error", which holds the code and a
        // message. Only the code is compared exactly; the message just has to be there.
        QVERIFY(body.is_object() && body.size() == 1);
        QCOMPARE(QString::fromStdString(body["error"]["code"].get<std::string>()), code);
        QVERIFY(!body["error"]["message"].get<std::string>().empty());
    }

    // The rows pin down that a path is split at its slashes first and decoded afterwards: a%2Fb
    // remains one segment and yields "a/b". Literals are compared decoded, so st%6Fres equals
    // stores. A parameter needs at least one character, and a percent sign that starts no valid
    // escape is kept as it is.
    void pathPatterns_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("matches");
        QTest::addColumn<QString>("id");
        const QString read = QStringLiteral("/api/v1/notifications/:id/read");
        QTest::newRow("literal") << "/api/v1/stores"
                                 << "/api/v1/stores" << true << "";
        QTest::newRow("other literal") << "/api/v1/stores"
                                       << "/api/v1/store" << false << "";
        QTest::newRow("parameter") << read << "/api/v1/notifications/n-7/read" << true << "n-7";
        QTest::newRow("decoded parameter")
            << read << "/api/v1/notifications/a%20b/read" << true << "a b";
        QTest::newRow("encoded slash stays in parameter")
            << read << "/api/v1/notifications/a%2Fb/read" << true << "a/b";
        QTest::newRow("empty parameter") << read << "/api/v1/notifications//read" << false << "";
        QTest::newRow("extra segment") << read << "/api/v1/notifications/1/read/x" << false << "";
        QTest::newRow("trailing slash") << "/api/v1/stores"
                                        << "/api/v1/stores/" << false << "";
        QTest::newRow("encoded literal") << "/api/v1/stores"
                                         << "/api/v1/st%6Fres" << true << "";
        QTest::newRow("encoded other literal") << "/api/v1/stores"
                                               << "/api/v1/st%6Fre" << false << "";
        QTest::newRow("same length, other literal")
            << read << "/api/v1/notifications/n-7/seen" << false << "";
        QTest::newRow("parameter of an escape alone")
            << read << "/api/v1/notifications/%/read" << true << "%";
    }
    // Calls the pattern directly, without a request, so no URL handling in the client can alter
    // the path first. The id is compared only on a match; for a pattern without parameters the
    // lookup has to give an empty string.
    void pathPatterns() {
        QFETCH(QString, pattern);
        QFETCH(QString, path);
        QFETCH(bool, matches);
        QFETCH(QString, id);
        const auto result = PathPattern(pattern).match(path);
        QCOMPARE(result.has_value(), matches);
        if (result)
            QCOMPARE(result->value(QStringLiteral("id")), id);
    }

    // The parameter route is added first on purpose: a server that simply took the first route
    // that fits would answer 201 for read-all. The two different statuses tell which handler ran.
    void literalRouteWinsOverParameter() {
        m_server->route(QStringLiteral("POST"), QStringLiteral("/api/v1/notifications/:id"),
                        [](const StandInRequest&) { return StandInReply::noContent(201); });
        m_server->route(QStringLiteral("POST"), QStringLiteral("/api/v1/notifications/read-all"),
                        [](const StandInRequest&) { return StandInReply::noContent(202); });
        QCOMPARE(statusFor("POST", QStringLiteral("/api/v1/notifications/read-all")), 202);
        QCOMPARE(statusFor("POST", QStringLiteral("/api/v1/notifications/n-1")), 201);
    }

    // A status of 0 stands for no HTTP answer at all. The error column holds what Qt reports for
    // each case; 502 has no error value of its own there and comes out as UnknownServerError.
    void faults_data() {
        QTest::addColumn<StandInFault>("fault");
        QTest::addColumn<QNetworkReply::NetworkError>("error");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        // Set for faults that wait before answering; faults() then sends a second request
        // meanwhile and checks which one finishes first.
        QTest::addColumn<bool>("answersLast");

        const Json maintenance =
            errorBody(QStringLiteral("MAINTENANCE"), QStringLiteral("Back soon."));
        QTest::newRow("status with error body")
            << StandInFault::status(503, maintenance) << QNetworkReply::ServiceUnavailableError
            << 503 << QByteArray("application/json")
            << QByteArray::fromStdString(maintenance.dump()) << false;
        QTest::newRow("status with text body")
            << StandInFault::status(500, "  Disk full\n", "text/plain")
            << QNetworkReply::InternalServerError << 500 << QByteArray("text/plain")
            << QByteArray("  Disk full\n") << false;
        // The empty body is not compared in this row: faults() instead requires some text that
        // does not parse, so the exact broken text is left to the server.
        QTest::newRow("malformed json")
            << StandInFault::malformedJson() << QNetworkReply::NoError << 200
            << QByteArray("application/json") << QByteArray() << false;
        // Persistent: Qt 6.4 resends a request (GET or POST) up to three times when its
        // connection closes before any answer, so a one-shot drop would go unnoticed.
        QTest::newRow("drop") << StandInFault::drop().persistent()
                              << QNetworkReply::RemoteHostClosedError << 0 << QByteArray()
                              << QByteArray() << false;
        // Long enough that the second request is answered first even on a loaded machine.
        QTest::newRow("delay") << StandInFault::delay(1500) << QNetworkReply::NoError << 200
                               << QByteArray("application/json") << kProbeBody << true;
        // Combines two effects, a wait and then a bare status. The empty content type means that
        // no such header is sent, so the client reads back an empty value.
        QTest::newRow("status after delay")
            << StandInFault::status(502, QByteArray(), QByteArray()).after(1500)
            << QNetworkReply::UnknownServerError << 502 << QByteArray() << QByteArray() << true;
        // Of exactly the size asked for, and still JSON.
        QTest::newRow("huge answer")
            << StandInFault::hugeAnswer(20) << QNetworkReply::NoError << 200
            << QByteArray("application/json") << QByteArray("[0,0,0,0,0,0,0,0, 0]") << false;
        // An array of n zeros takes 2n + 1 bytes, an odd number, so an even size needs one padding
        // space: the 20 bytes above are nine zeros (19 bytes) plus the space. The shortest such
        // array is [0], so a request for 0 bytes still gives 3.
        QTest::newRow("huge answer, smallest")
            << StandInFault::hugeAnswer(0) << QNetworkReply::NoError << 200
            << QByteArray("application/json") << QByteArray("[0]") << false;
    }
    // Each row goes through the same steps: add the fault, send the probe, compare error, status,
    // type and body, then clear the faults and see the probe answered normally.
    void faults() {
        QFETCH(StandInFault, fault);
        QFETCH(QNetworkReply::NetworkError, error);
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(bool, answersLast);

        m_server->addFault(QStringLiteral("GET"), QStringLiteral("/api/v1/probe"), fault);
        QStringList finishOrder;
        QNetworkReply* probe = get(QStringLiteral("/api/v1/probe"));
        connect(probe, &QNetworkReply::finished, this, [&] { finishOrder << "probe"; });
        if (answersLast) {
            // A request sent while the probe waits is answered first: the wait blocks nothing.
            QTRY_VERIFY(!m_server->requests().isEmpty());
            // Sent only once the server has recorded the probe. If both were sent together, the
            // finishing order would not prove that the probe was already waiting when this request
            // was answered.
            QNetworkReply* other = get(QStringLiteral("/api/v1/other"));
            connect(other, &QNetworkReply::finished, this, [&] { finishOrder << "other"; });
            QVERIFY(waitFinished(other));
            QCOMPARE(other->error(), QNetworkReply::NoError);
        }
        QVERIFY(waitFinished(probe));
        if (answersLast)
            QCOMPARE(finishOrder, QStringList({"other", "probe"}));

        QCOMPARE(probe->error(), error);
        QCOMPARE(statusOf(probe), status);
        QCOMPARE(probe->rawHeader("Content-Type"), contentType);
        const QByteArray received = probe->readAll();
        if (fault.kind == StandInFault::Kind::MalformedJson)
            QVERIFY(!received.isEmpty() && parsed(received).is_discarded());
        else
            QCOMPARE(received, body);

        // The server goes on answering properly once the faults are gone.
        m_server->clearFaults();
        // Needed above all for the persistent drop, which would hit this request too if
        // clearFaults() left it in place.
        QNetworkReply* again = get(QStringLiteral("/api/v1/probe"));
        QVERIFY(waitFinished(again));
        QCOMPARE(again->error(), QNetworkReply::NoError);
        QCOMPARE(again->readAll(), kProbeBody);
    }

    // The statuses are those expected from consecutive requests, and their number decides how many
    // are sent. A plain fault is used up by one request, times(2) by two, and a queued fault
    // starts only when the one before it is spent: 503, then 409, then the normal 200.
    void faultCount_data() {
        QTest::addColumn<QList<StandInFault>>("faults");
        QTest::addColumn<QList<int>>("statuses");
        const StandInFault unavailable = StandInFault::status(503, errorBody("DOWN", "Down."));
        const StandInFault conflict = StandInFault::status(409, errorBody("CONFLICT", "Taken."));
        QTest::newRow("one-shot") << QList{unavailable} << QList{503, 200};
        QTest::newRow("count of two") << QList{unavailable.times(2)} << QList{503, 503, 200};
        QTest::newRow("queued in order") << QList{unavailable, conflict} << QList{503, 409, 200};
        QTest::newRow("persistent") << QList{unavailable.persistent()} << QList{503, 503, 503, 503};
    }
    // The method "*" makes a fault apply to every verb. Each request is waited for before the next
    // is sent, so the order in which faults are used up is certain.
    void faultCount() {
        QFETCH(QList<StandInFault>, faults);
        QFETCH(QList<int>, statuses);
        for (const StandInFault& fault : faults)
            m_server->addFault(QStringLiteral("*"), QStringLiteral("/api/v1/probe"), fault);
        QList<int> seen;
        for (qsizetype i = 0; i < statuses.size(); ++i)
            seen << statusFor("GET", QStringLiteral("/api/v1/probe"));
        QCOMPARE(seen, statuses);
        QCOMPARE(statusFor("GET", QStringLiteral("/api/v1/other")),
                 200); // other endpoints untouched
    }

    // Drives the faults over HTTP as a client in another process would, without calling
    // addFault(). The fault is persistent because two requests must meet it, and so DELETE, not
    // exhaustion, is what ends it.
    void controlEndpointSetsAndClearsFaults() {
        const Json fault = {{"method", "GET"}, {"path", "/api/v1/probe"}, {"kind", "status"},
                            {"status", 418},   {"raw_body", "teapot"},    {"persistent", true}};
        QCOMPARE(statusFor("POST", QStringLiteral("/__standin/faults"),
                           QByteArray::fromStdString(fault.dump())),
                 204);
        for (int i = 0; i < 2; ++i) {
            QNetworkReply* reply = get(QStringLiteral("/api/v1/probe"));
            QVERIFY(waitFinished(reply));
            QCOMPARE(statusOf(reply), 418);
            QCOMPARE(reply->readAll(), QByteArray("teapot"));
        }
        QCOMPARE(statusFor("DELETE", QStringLiteral("/__standin/faults")), 204);
        QCOMPARE(statusFor("GET", QStringLiteral("/api/v1/probe")), 200);
        // Control requests stay out of the record.
        QCOMPARE(m_server->requests().size(), 3);
        for (const StandInRequest& request : m_server->requests())
            QCOMPARE(request.path, QStringLiteral("/api/v1/probe"));
    }

    // Both lose the request's answer; "drop_answer" runs the endpoint first, "drop" does not.
    void controlEndpointLosesAnswers_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("written");
        QTest::newRow("drop") << "drop" << false;
        QTest::newRow("drop_answer") << "drop_answer" << true;
    }
    // The difference between the two kinds is visible only on the server, through the handler's
    // counter: the client sees an error and no status in both cases.
    void controlEndpointLosesAnswers() {
        QFETCH(QString, kind);
        QFETCH(bool, written);
        int writes = 0;
        m_server->route(QStringLiteral("POST"), QStringLiteral("/api/v1/written"),
                        [&writes](const StandInRequest&) {
                            ++writes;
                            return StandInReply::json({{"ok", true}}, 201);
                        });
        // Persistent so that each resend by Qt loses its answer as well; after a one-shot fault a
        // resend could succeed and hide the loss.
        const Json fault = {{"method", "POST"},
                            {"path", "/api/v1/written"},
                            {"kind", kind.toStdString()},
                            {"persistent", true}};
        QCOMPARE(statusFor("POST", QStringLiteral("/__standin/faults"),
                           QByteArray::fromStdString(fault.dump())),
                 204);
        QNetworkReply* reply = send("POST", QStringLiteral("/api/v1/written"), "{}");
        QVERIFY(waitFinished(reply));
        QVERIFY(reply->error() != QNetworkReply::NoError);
        QCOMPARE(statusOf(reply), 0);
        // Qt sends a rewindable body again after a lost answer: each attempt is written.
        QVERIFY(!m_server->requests().isEmpty());
        // The number of attempts is up to Qt, so it is not fixed here. If the record holds four
        // requests, drop_answer must have run the handler four times and drop not once.
        QCOMPARE(writes, written ? int(m_server->requests().size()) : 0);
    }

    // Each row breaks a single rule. Among them, 99 lies just below the lowest HTTP status, and a
    // count together with persistent is refused as a contradiction, not settled in favour of one.
    void controlEndpointRefusesInvalidFault_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("not JSON") << QByteArray("{kind");
        QTest::newRow("no path") << QByteArray(R"({"method": "GET", "kind": "drop"})");
        QTest::newRow("relative path")
            << QByteArray(R"({"method": "GET", "path": "api/v1/probe", "kind": "drop"})");
        QTest::newRow("no kind") << QByteArray(R"({"method": "GET", "path": "/api/v1/probe"})");
        QTest::newRow("unknown kind")
            << QByteArray(R"({"method": "GET", "path": "/api/v1/probe", "kind": "slow"})");
        QTest::newRow("status out of range") << QByteArray(
            R"({"method": "GET", "path": "/api/v1/probe", "kind": "status", "status": 99})");
        QTest::newRow("count of zero") << QByteArray(
            R"({"method": "GET", "path": "/api/v1/probe", "kind": "drop", "count": 0})");
        QTest::newRow("count and persistent") << QByteArray(
            R"({"method": "GET", "path": "/api/v1/probe", "kind": "drop", "count": 2, "persistent": true})");
        QTest::newRow("negative delay") << QByteArray(
            R"({"method": "GET", "path": "/api/v1/probe", "kind": "delay", "delay_ms": -5})");
        QTest::newRow("huge answer of a size in words") << QByteArray(
            R"({"method": "GET", "path": "/api/v1/probe", "kind": "huge_answer", "size_bytes": "big"})");
        QTest::newRow("trickle of no bytes") << QByteArray(
            R"({"method": "GET", "path": "/api/v1/probe", "kind": "trickle", "chunk_bytes": 0})");
        QTest::newRow("trickle without a pause") << QByteArray(
            R"({"method": "GET", "path": "/api/v1/probe", "kind": "trickle", "interval_ms": -1})");
    }
    // Text that is not JSON and a well-formed fault with a bad value get the same status and code.
    // The probe afterwards shows that a refused fault is not queued even in part.
    void controlEndpointRefusesInvalidFault() {
        QFETCH(QByteArray, body);
        QNetworkReply* reply = send("POST", QStringLiteral("/__standin/faults"), body);
        QVERIFY(waitFinished(reply));
        QCOMPARE(statusOf(reply), 400);
        QCOMPARE(text(parsed(reply->readAll())["error"]["code"]), text(Json("INVALID_FAULT")));
        QCOMPARE(statusFor("GET", QStringLiteral("/api/v1/probe")), 200); // nothing was added
    }

    void recordsRequests() {
        QNetworkReply* reply = send("POST", QStringLiteral("/api/v1/probe?limit=100&q=a%20b"),
                                    R"({"a": 1})", {{"X-Store-Id", "store-1"}});
        QVERIFY(waitFinished(reply));
        // A request that no route answers is recorded as well, so a test can find out that a
        // client called a wrong path.
        QVERIFY(waitFinished(get(QStringLiteral("/api/v1/nowhere"))));

        QCOMPARE(m_server->requests().size(), 2);
        const StandInRequest& first = m_server->requests().first();
        QCOMPARE(first.method, QStringLiteral("POST"));
        QCOMPARE(first.path, QStringLiteral("/api/v1/probe"));
        QCOMPARE(first.queryValue(QStringLiteral("limit")), QStringLiteral("100"));
        QCOMPARE(first.queryValue(QStringLiteral("q")), QStringLiteral("a b"));
        // Sent as X-Store-Id and looked up in lower case: header names are matched regardless of
        // case, as HTTP requires.
        QCOMPARE(first.header("x-store-id"), QByteArray("store-1"));
        QCOMPARE(first.header("Content-Type"), QByteArray("application/json"));
        QVERIFY(!first.hasHeader("Authorization"));
        QCOMPARE(first.body, QByteArray(R"({"a": 1})"));
        QCOMPARE(text(first.json()), text(Json({{"a", 1}})));
        QCOMPARE(m_server->requests().last().path, QStringLiteral("/api/v1/nowhere"));

        m_server->clearRequests();
        QVERIFY(m_server->requests().isEmpty());
    }

    // An exception thrown by a handler must not get out into the event loop. It becomes a 500 with
    // an error body, and the server keeps answering the next request.
    void handlerFailureAnswersInternalError() {
        m_server->route(QStringLiteral("GET"), QStringLiteral("/api/v1/broken"),
                        [](const StandInRequest&) -> StandInReply {
                            throw std::runtime_error("no such record");
                        });
        QNetworkReply* reply = get(QStringLiteral("/api/v1/broken"));
        QVERIFY(waitFinished(reply));
        QCOMPARE(statusOf(reply), 500);
        QCOMPARE(text(parsed(reply->readAll())["error"]["code"]), text(Json("INTERNAL_ERROR")));
        QCOMPARE(statusFor("GET", QStringLiteral("/api/v1/probe")), 200);
    }

    void delayedAnswerToDepartedClientIsDropped() {
        m_server->addFault(QStringLiteral("GET"), QStringLiteral("/api/v1/probe"),
                           StandInFault::delay(30));
        QNetworkReply* reply = get(QStringLiteral("/api/v1/probe"));
        // The abort has to wait until the server holds the request. Aborted earlier, it might
        // never arrive, and the delay would still be queued for the probe sent at the end.
        QTRY_COMPARE(m_server->requests().size(), 1);
        reply->abort();
        QTest::qWait(80); // past the delay: the late answer finds no client
        QCOMPARE(statusFor("GET", QStringLiteral("/api/v1/probe")), 200);
    }

    // Follows a stream through its whole life: the opening callback writes the first line, the
    // test then writes through the pointer from the signal, and end() finishes the reply. The
    // client must see each part while the reply is still open.
    void streamsInChunks() {
        m_server->route(QStringLiteral("GET"), QStringLiteral("/api/v1/auth/events"),
                        [](const StandInRequest&) {
                            return StandInReply::stream("text/event-stream", [](StandInStream* s) {
                                s->writeLine(": connected");
                            });
                        });
        // Made before the request is sent, so the signal cannot be missed.
        QSignalSpy opened(m_server.get(), &StandInServer::streamOpened);
        QNetworkReply* reply = get(QStringLiteral("/api/v1/auth/events"));
        QVERIFY(opened.wait(5000));
        // The server side deletes the stream, so the test holds a guarded pointer that turns null
        // by itself instead of dangling.
        QPointer<StandInStream> stream = opened.first().first().value<StandInStream*>();
        QCOMPARE(stream->request().path, QStringLiteral("/api/v1/auth/events"));
        QCOMPARE(m_server->openStreams(), QList<StandInStream*>{stream.data()});

        QByteArray received;
        // readAll() empties the reply, so the parts are gathered in received and the expected text
        // is everything since the start. The comparison is exact: surplus bytes end in a timeout
        // as surely as missing ones.
        const auto readUntil = [&](const QByteArray& expected) {
            QTRY_VERIFY_WITH_TIMEOUT((received += reply->readAll(), received == expected), 5000);
        };
        readUntil(": connected\n");
        QCOMPARE(statusOf(reply), 200);
        QCOMPARE(reply->rawHeader("Content-Type"), QByteArray("text/event-stream"));

        stream->writeLine("event: session.revoked");
        readUntil(": connected\nevent: session.revoked\n");
        QVERIFY(!reply->isFinished());

        // writeChunk() adds no line end, unlike writeLine(), so one line can be cut anywhere. The
        // halves must arrive joined as data: {"a":1}.
        stream->writeChunk("data: {\"a\"");
        stream->writeChunk(":1}\n");
        readUntil(": connected\nevent: session.revoked\ndata: {\"a\":1}\n");
        QVERIFY(!reply->isFinished());

        stream->end();
        QVERIFY(waitFinished(reply));
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        // The stream has left the open list by the time the client sees the end, but the object
        // itself may be deleted a little later, so the next check waits for the pointer to turn
        // null.
        QVERIFY(m_server->openStreams().isEmpty());
        QTRY_VERIFY(stream.isNull());
        QCOMPARE(statusFor("GET", QStringLiteral("/api/v1/probe")), 200);
    }

    void streamClosesWhenClientLeaves() {
        m_server->route(QStringLiteral("GET"), QStringLiteral("/api/v1/auth/events"),
                        [](const StandInRequest&) {
                            // The callback writes nothing, which shows that a stream is announced
                            // and stays open even before its first byte.
                            return StandInReply::stream("text/event-stream", [](StandInStream*) {});
                        });
        QSignalSpy opened(m_server.get(), &StandInServer::streamOpened);
        QNetworkReply* reply = get(QStringLiteral("/api/v1/auth/events"));
        QVERIFY(opened.wait(5000));
        QPointer<StandInStream> stream = opened.first().first().value<StandInStream*>();
        QSignalSpy closed(stream.data(), &StandInStream::closed);

        reply->abort();
        QVERIFY(closed.wait(5000));
        QVERIFY(m_server->openStreams().isEmpty());
        // The stream may already have been deleted while the spy was waiting. If it still exists,
        // writing to it after the client has left must do nothing.
        if (stream)
            stream->writeLine("event: session.revoked"); // to nobody, harmlessly
        QTRY_VERIFY(stream.isNull());
    }

    // Fixes the facts of the demo data that other tests can build on. A change to the seed that
    // alters the number of companies, stores or specially flagged users has to be made here as
    // well.
    void seedsDemoWorkspace() {
        const Json& workspace = m_server->state().workspace();
        QVERIFY(workspace["tenant"]["id"].is_string());
        QCOMPARE(workspace["companies"].size(), size_t(2));
        QCOMPARE(workspace["stores"].size(), size_t(3));
        int inactive = 0;
        for (const Json& store : workspace["stores"]) {
            inactive += store["status"] == "inactive" ? 1 : 0;
            const bool ownCompany = std::any_of(
                workspace["companies"].begin(), workspace["companies"].end(),
                [&](const Json& company) { return company["id"] == store["company_id"]; });
            QVERIFY(ownCompany);
        }
        QCOMPARE(inactive, 1);

        const Json* demo = m_server->state().findUserByEmail(QStringLiteral("demo@kiv.test"));
        QVERIFY(demo);
        const QString demoId = QString::fromStdString((*demo)["id"].get<std::string>());
        QVERIFY(m_server->state().passwordMatches(demoId, kPassword));
        // The password must match in full: one space added at the end is enough to refuse it, and
        // so is an empty string.
        QVERIFY(!m_server->state().passwordMatches(demoId, kPassword + u' '));
        QVERIFY(!m_server->state().passwordMatches(demoId, QString()));
        QVERIFY(!m_server->state().findUserByEmail(QStringLiteral("Demo@kiv.test")));

        // The lookup works on const JSON, which must not be asked for a missing key, so each
        // seeded user has to carry both flags, even where the value is false.
        const auto flagged = [&](const char* flag) {
            return std::count_if(workspace["users"].begin(), workspace["users"].end(),
                                 [&](const Json& user) { return user[flag] == true; });
        };
        QCOMPARE(flagged("mfa_required"), 1);
        QCOMPARE(flagged("active_session_elsewhere"), 1);

        // Without a password nobody signs in; there is no built-in one.
        StandInOptions noPassword = testOptions();
        noPassword.accountPassword.clear();
        // Never started: the state is seeded on construction, so it can be read without opening a
        // port. The user ids are the same as in m_server, which is why demoId can be reused.
        StandInServer locked(noPassword);
        QVERIFY(!locked.state().passwordMatches(demoId, QString()));
        QVERIFY(!locked.state().passwordMatches(demoId, kPassword));
    }

    // Every area checks the bearer token and the tenant header through one check, so a request
    // without its session headers is refused alike wherever it goes.
    void sessionHeadersRefusedAlikeOnEveryRoute_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("catalog products") << "/api/v1/kiv/catalog/products";
        QTest::newRow("catalog brands") << "/api/v1/kiv/catalog/brands";
        QTest::newRow("payment terms") << "/api/v1/kiv/settings/payment-terms";
        QTest::newRow("suppliers") << "/api/v1/kiv/procurement/suppliers";
        QTest::newRow("warehouses") << "/api/v1/warehouses";
        QTest::newRow("warehouse dispatches") << "/api/v1/kiv/warehouse/dispatches";
        QTest::newRow("stock balances") << "/api/v1/kiv/inventory/balances";
        QTest::newRow("stocktakes") << "/api/v1/kiv/inventory/stocktakes";
        QTest::newRow("quarantine") << "/api/v1/kiv/inventory/quarantine";
        QTest::newRow("offline snapshot") << "/api/v1/kiv/offline/snapshot";
        QTest::newRow("notifications") << "/api/v1/notifications/inbox";
        QTest::newRow("approvals") << "/api/v1/approvals/inbox";
        QTest::newRow("stores") << "/api/v1/stores";
    }
    // Signs in for real first, so that the later requests differ from a valid one only in the
    // header under test. The login is repeated for each row because init() has given that row a
    // new server.
    void sessionHeadersRefusedAlikeOnEveryRoute() {
        QFETCH(QString, path);
        const Json credentials = {{"email", "demo@kiv.test"},
                                  {"password", kPassword.toStdString()},
                                  {"device_id", "device-1"}};
        QNetworkReply* login = send("POST", QStringLiteral("/api/v1/auth/login"),
                                    QByteArray::fromStdString(credentials.dump()));
        QVERIFY(waitFinished(login));
        QCOMPARE(statusOf(login), 200);
        const Json session = parsed(login->readAll());
        const QByteArray token = QByteArray::fromStdString(session.value("access_token", ""));
        const QByteArray tenant = QByteArray::fromStdString(session.value("tenant_id", ""));
        QVERIFY(!token.isEmpty());

        // Gives status and error code as one pair, so a single comparison covers both. A request
        // that does not finish gives -1, and a body without an error code gives an empty code.
        const auto refusal = [&](const HeaderList& headers) {
            QNetworkReply* reply = send("GET", path, {}, headers);
            if (!waitFinished(reply))
                return std::pair(-1, QString());
            const Json body = parsed(reply->readAll());
            const std::string code =
                body.value("error", Json::object()).value("code", std::string());
            return std::pair(statusOf(reply), QString::fromStdString(code));
        };
        const QByteArray bearer = "Bearer " + token;
        QCOMPARE(refusal({}), std::pair(401, QStringLiteral("UNAUTHORIZED")));
        QCOMPARE(refusal({{"X-Tenant-Id", tenant}}),
                 std::pair(401, QStringLiteral("UNAUTHORIZED")));
        QCOMPARE(refusal({{"Authorization", "Bearer unknown"}, {"X-Tenant-Id", tenant}}),
                 std::pair(401, QStringLiteral("UNAUTHORIZED")));
        // With a valid token the refusal changes from 401 to 403. The token is therefore judged
        // before the tenant: a wrong token beside the right tenant is still 401, and a missing
        // tenant header counts the same as a foreign one.
        QCOMPARE(refusal({{"Authorization", bearer}}),
                 std::pair(403, QStringLiteral("TENANT_MISMATCH")));
        QCOMPARE(refusal({{"Authorization", bearer}, {"X-Tenant-Id", "another-tenant"}}),
                 std::pair(403, QStringLiteral("TENANT_MISMATCH")));
    }

    // Servers of one process share the seed, never each other's changes.
    // Stock, dispatches, counts, orders and reports of the demo workspace name products of the
    // seeded catalog: of the record's own store when it names one, else of some store.
    void seededRecordsNameCatalogProducts() {
        const Json& workspace = m_server->state().workspace();
        // Only stores with at least one product get an entry. Records of a store without one are
        // therefore checked against the products of all stores.
        std::map<std::string, std::set<std::string>> catalogIds; // store id, product ids
        std::set<std::string> anyStore;
        for (const auto& [storeId, catalog] : workspace["catalog"]["stores"].items()) {
            for (const Json& product : catalog["products"]) {
                catalogIds[storeId].insert(product["id"].get<std::string>());
                anyStore.insert(product["id"].get<std::string>());
            }
        }
        std::vector<NamedProduct> named;
        // The catalog is left out because it is the side compared against; every other area of the
        // workspace is searched, including ones added later.
        for (const auto& [key, area] : workspace.items()) {
            if (key != "catalog")
                collectProductIds(area, std::string(), key, named);
        }
        // Guards against an empty success: if the keys were renamed or the seed shrank, few ids
        // would be collected and the check below would pass without testing much.
        QVERIFY(named.size() > 50);
        QStringList strays;
        for (const NamedProduct& entry : named) {
            // For example, an id under a store that has a catalog must be in that store's own set,
            // even if another store sells it. The count() test on the store also keeps operator[]
            // from adding an empty entry.
            const bool known = entry.storeId.empty() || !catalogIds.count(entry.storeId)
                                   ? anyStore.count(entry.productId) > 0
                                   : catalogIds[entry.storeId].count(entry.productId) > 0;
            if (!known)
                strays << QString::fromStdString(entry.where + " " + entry.productId);
        }
        // Lists at most twelve strays with their paths, which keeps the message readable when one
        // change breaks many records.
        QVERIFY2(strays.isEmpty(), qPrintable(strays.mid(0, 12).join(", ")));
    }

    void everyServerStartsFromTheSeed() {
        // A copy, not a reference, so the edits below do not change what the other servers are
        // compared with.
        const Json seeded = m_server->state().workspace();
        QVERIFY(seeded.contains("catalog"));
        QVERIFY(seeded.contains("warehouse"));
        // Edits a nested object as well as adding a key at the top, so sharing at either depth
        // would show up in the next server.
        m_server->state().workspace()["catalog"]["stores"].clear();
        m_server->state().workspace()["changed"] = true;

        StandInServer next(testOptions());
        QVERIFY(next.state().workspace() == seeded);
        // The second server is changed too before a third is made, which shows that the seed also
        // survives changes made after a server has already been started from it.
        next.state().workspace()["stores"].clear();
        QVERIFY(StandInServer(testOptions()).state().workspace() == seeded);
    }

    // One path is wrong in each row and the rest are good, so each failure has a single cause. An
    // empty signing key path means that none is asked for. The last row passes the TLS key as
    // signing key: it is readable, but of the wrong type.
    void startFailsClearly_data() {
        QTest::addColumn<QString>("certificate");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("signingKey");
        const StandInOptions good = testOptions();
        const QString missing = kDevDir + QStringLiteral("/certs/missing.pem");
        QTest::newRow("missing certificate") << missing << good.privateKeyPath << QString();
        QTest::newRow("missing key") << good.certificatePath << missing << QString();
        QTest::newRow("key is a certificate")
            << good.certificatePath << good.certificatePath << QString();
        QTest::newRow("missing signing key")
            << good.certificatePath << good.privateKeyPath << missing;
        QTest::newRow("signing key not Ed25519")
            << good.certificatePath << good.privateKeyPath << good.privateKeyPath;
    }
    // A failed start must leave a message and no port, so a caller can tell the failure from
    // either.
    void startFailsClearly() {
        QFETCH(QString, certificate);
        QFETCH(QString, key);
        QFETCH(QString, signingKey);
        StandInOptions options = testOptions();
        options.certificatePath = certificate;
        options.privateKeyPath = key;
        options.updateSigningKeyPath = signingKey;
        StandInServer server(options);
        QVERIFY(!server.start(0));
        QVERIFY(!server.errorString().isEmpty());
        QCOMPARE(server.port(), quint16(0));
    }

    // Loads the private key and compares the public half derived from it with the published one.
    // The file holds Base64 text, and trimmed() removes a line end that would otherwise spoil the
    // comparison.
    void loadsUpdateSigningKey() {
        QFile publicKeyFile(kDevDir + QStringLiteral("/update/public-key.b64"));
        QVERIFY(publicKeyFile.open(QIODevice::ReadOnly));
        StandInOptions options = testOptions();
        options.updateSigningKeyPath = kDevDir + QStringLiteral("/update/signing-key.pem");
        StandInServer server(options);
        QVERIFY2(server.start(0), qPrintable(server.errorString()));
        QVERIFY(server.updateSigningKey());
        QCOMPARE(server.updateSigningKey()->publicKey().toBase64(),
                 publicKeyFile.readAll().trimmed());
        // The server from init() was started without a key path and runs all the same, so the
        // signing key is optional and callers must check the pointer.
        QVERIFY(!m_server->updateSigningKey());
    }
};

// Creates an application object without a GUI, so the tests run without a display and still have
// the event loop that networking and the waits need. The moc include after it is required because
// the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestStandInServer)
#include "TestStandInServer.moc"
