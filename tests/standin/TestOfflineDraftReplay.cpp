#include "standin/StandInServer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>
#include <string>

using namespace kiv::standin;

namespace {

// Used on both sides: init() gives it to the server as the account password and signIn() sends it.
const QString kReplayPassword = QStringLiteral("replay-test-password");
// The login, the offline authorization and the replay all have to name the same device.
const QByteArray kReplayDevice = "replay-test-device";
// This id and those below belong to records the server starts with, so a change to that data has
// to be carried over here.
const QByteArray kCentralCompany = "b1000000-0000-4000-8000-000000000001";
const QByteArray kCentralStore = "c1000000-0000-4000-8000-000000000001";
const std::string kCable = "a4000000-0000-4000-8000-000000000001";
const std::string kPaper = "a4000000-0000-4000-8000-000000000003";
const std::string kAisleA = "f1000000-0000-4000-8000-000000000001";
const std::string kAisleB = "f1000000-0000-4000-8000-000000000003";
const std::string kQuarantineCage = "f1000000-0000-4000-8000-000000000107";
const std::string kCentralWarehouse = "e1000000-0000-4000-8000-000000000001";
const std::string kShippedDispatch = "a2000000-0000-4000-8000-000000000006";
const std::string kShippedLine = "a3000000-0000-4000-8000-000000000009"; // 20 of paper
const std::string kOpenDispatch = "a2000000-0000-4000-8000-000000000001";
const std::string kOpenLine = "a3000000-0000-4000-8000-000000000001";
const std::string kSeededQuarantine = "b8000000-0000-4000-8000-000000000001";

// One answer: its status and its JSON body (null when it has none).
struct Answer {
    // Stays -1 when no answer came in time, which cannot be mistaken for an HTTP status.
    int status = -1;
    Json body;
};

// The draft that the client captures for each kind, with the given payload; resource replaces
// the resource id the kind has by default.
Json draftCommand(const QString& kind, const Json& payload, const std::string& resource = {}) {
    // Static, so that the number rises across all rows of a run: draft-1, draft-2 and so on. Two
    // calls never give the same command; to replay one again, a test has to keep the object.
    static int sequence = 0;
    const std::string commandId = "draft-" + std::to_string(++sequence);
    const bool adjustment = kind == u"adjustment";
    Json command{{"commandId", commandId},
                 {"idempotencyKey", "offline:" + commandId},
                 {"sequenceNumber", sequence},
                 {"commandType", adjustment ? "adjustment_draft" : "exception_draft"},
                 {"resourceType", kind.toStdString()},
                 {"lastKnownVersion", 1},
                 {"occurredAt", "2026-01-05T09:00:00.000Z"},
                 {"payload", payload},
                 {"state", "pending"}};
    // An adjustment is filed against a stock balance, named by the variant in its payload, or by
    // the cable if the payload has none.
    if (adjustment) {
        command["resourceType"] = "inventory_balance";
        command["resourceId"] = payload.value("productVariantId", kCable);
    } else if (kind == u"customer_return") {
        // The dispatch that returnPayload()'s default line belongs to.
        command["resourceId"] = kShippedDispatch;
    } else {
        // Any other kind lands here; the tests use it for dispositions of the quarantine item the
        // server starts with.
        command["resourceId"] = kSeededQuarantine;
    }
    // Comes last so that a given id wins whatever the kind. An empty one keeps the id chosen
    // above.
    if (!resource.empty())
        command["resourceId"] = resource;
    return command;
}

// The defaults make an adjustment that is accepted, and a row replaces the argument it wants to
// test. The delta is text, so a row can also pass one that is not a number.
Json adjustmentPayload(const std::string& delta, const std::string& variant = kCable,
                       const std::string& location = kAisleA,
                       const std::string& reason = "Found in returns") {
    return Json{{"productVariantId", variant},
                {"stockLocationId", location},
                {"quantityDelta", delta},
                {"reason", reason},
                {"reference", "MAN-1767600000000"}};
}

// The defaults make a return that is received, from the shipped line of paper into the quarantine
// cage, as long as the quantity is above 0 and at most 20.
Json returnPayload(const std::string& quantity, const std::string& reason = "Torn wrapping",
                   const std::string& bin = kQuarantineCage,
                   const std::string& line = kShippedLine) {
    return Json{{"dispatchItemId", line},
                {"warehouseId", kCentralWarehouse},
                {"quarantineLocationId", bin},
                {"quantity", quantity},
                {"reason", reason},
                {"serialIds", Json::array({"SN-1"})}};
}

} // namespace

// Registers Json with Qt's meta types, through which the payload columns and QFETCH(Json, payload)
// pass.
Q_DECLARE_METATYPE(Json)

// The replay of adjustment and exception drafts carries them out as the service would: an
// adjustment or a disposition is filed for approval, a return is received.
class TestOfflineDraftReplay : public QObject {
    Q_OBJECT

    std::unique_ptr<StandInServer> m_server;
    std::unique_ptr<QNetworkAccessManager> m_network;
    // Sent with each call(). signIn() empties and refills it, so it belongs to one account at a
    // time.
    HeaderList m_session;
    // The offline authorization of the last sign-in, which replay() sends along with the command.
    std::string m_grant;

    // Sends one request and waits for its end, running the event loop meanwhile. Without an answer
    // in time it returns the default Answer, with status -1 and a null body.
    Answer call(const QByteArray& verb, const QString& path, const Json& body = Json(),
                const HeaderList& extra = {}) {
        QNetworkRequest request(
            QUrl(QStringLiteral("https://localhost:%1%2").arg(m_server->port()).arg(path)));
        request.setTransferTimeout(5000);
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        // The extra headers follow the session's, so one with the same name replaces it.
        for (const auto& [name, value] : m_session + extra)
            request.setRawHeader(name, value);
        // A null body sends no bytes, whereas dump() would turn it into the text null.
        const QByteArray bytes =
            body.is_null() ? QByteArray() : QByteArray::fromStdString(body.dump());
        QNetworkReply* reply = m_network->sendCustomRequest(request, verb, bytes);
        // The manager owns the reply from here on, and cleanup() frees both together.
        reply->setParent(m_network.get());
        // A reply that has already finished does not emit the signal again, and waiting for it
        // would use up the whole timeout.
        if (!reply->isFinished()) {
            QSignalSpy finished(reply, &QNetworkReply::finished);
            if (!finished.wait(5000))
                return {};
        }
        const QByteArray text = reply->readAll();
        // The last argument turns exceptions off, so an empty or malformed body gives a discarded
        // value instead of throwing.
        return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                Json::parse(text.cbegin(), text.cend(), nullptr, false)};
    }

    // Signs the account in to Central Store and takes an offline authorization.
    bool signIn(const std::string& email) {
        // Cleared first, so that the login does not carry the headers of the account signed in
        // before.
        m_session.clear();
        const Answer login = call("POST", QStringLiteral("/api/v1/auth/login"),
                                  Json{{"email", email},
                                       {"password", kReplayPassword.toStdString()},
                                       {"device_id", kReplayDevice.toStdString()}});
        if (login.status != 200)
            return false;
        // Set before the next call, so that the authorization is asked for by this account in
        // Central Store.
        m_session = {{"Authorization",
                      "Bearer " + QByteArray::fromStdString(login.body.value("access_token", ""))},
                     {"X-Tenant-Id", QByteArray::fromStdString(login.body.value("tenant_id", ""))},
                     {"X-Company-Id", kCentralCompany},
                     {"X-Store-Id", kCentralStore}};
        const Answer grant =
            call("POST", QStringLiteral("/api/v1/kiv/offline-authorization"),
                 Json{{"requested_minutes", 60}, {"device_id", kReplayDevice.toStdString()}});
        m_grant = grant.body.value("offline_authorization", "");
        // An empty grant counts as a failed sign-in, because replay() would have nothing to show
        // for the command.
        return grant.status == 200 && !m_grant.empty();
    }

    // The status the replay answers for the one command.
    QString replay(const Json& command) {
        // The endpoint takes a list of commands and answers with a list, so a single command
        // travels as a list of one.
        const Answer answer = call("POST", QStringLiteral("/api/v1/kiv/offline/replay"),
                                   Json{{"offlineAuthorization", m_grant},
                                        {"deviceId", kReplayDevice.toStdString()},
                                        {"commands", Json::array({command})}});
        // An answer of another shape becomes a text such as "answer 403". It matches no expected
        // status, so the failed comparison shows the HTTP code.
        if (answer.status != 200 || !answer.body.is_array() || answer.body.size() != 1)
            return QStringLiteral("answer %1").arg(answer.status);
        return QString::fromStdString(answer.body[0].value("status", ""));
    }

    // Lists the requests of whoever is signed in. The tests take front() as the one just filed, so
    // they depend on the newest coming first.
    Json mine() { return call("GET", QStringLiteral("/api/v1/approvals/requests/mine")).body; }

    // Adds up all of the store's balances of the variant at the location, rather than taking the
    // first. No match gives 0.
    double onHand(const std::string& variant, const std::string& location) const {
        double total = 0;
        for (const Json& balance : m_server->state().workspace()["stock_balances"]) {
            if (balance.value("store_id", "") == kCentralStore.toStdString() &&
                balance.value("product_variant_id", "") == variant &&
                balance.value("stock_location_id", "") == location)
                total += balance.value("quantity", 0.0);
        }
        return total;
    }

    // The stock, the quarantine items and the movements, as one text to compare.
    QString stockPicture() const {
        const Json& workspace = m_server->state().workspace();
        // Balances and quarantine items go in whole, so any changed field shows. Movements go in
        // as a count, which is enough to notice an added one.
        return QString::fromStdString(
            Json::array({workspace["stock_balances"], workspace["quarantine_items"],
                         workspace["stock_movements"].size()})
                .dump());
    }

private Q_SLOTS:
    // Qt Test runs this before each test function and each data row, so a draft replayed in one
    // row leaves nothing for the next.
    void init() {
        StandInOptions options;
        options.certificatePath = QStringLiteral(KIV_DEV_DIR "/certs/standin.pem");
        options.privateKeyPath = QStringLiteral(KIV_DEV_DIR "/certs/standin-key.pem");
        options.accountPassword = kReplayPassword;
        m_server = std::make_unique<StandInServer>(options);
        // Port 0 asks for any free port; call() then gets the actual one from the server.
        QVERIFY2(m_server->start(0), qPrintable(m_server->errorString()));
        m_network = std::make_unique<QNetworkAccessManager>();
        QVERIFY(signIn("demo@kiv.test"));
    }

    void cleanup() {
        // The manager goes first and takes its replies along while the server they talk to still
        // exists.
        m_network.reset();
        m_server.reset();
    }

    void draftsReplayed_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Json>("payload");
        QTest::addColumn<QString>("resource"); // empty: the kind's own
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("filed"); // the operation of the request filed, if any
        // Writes the columns in the order declared above. Leaving out the last two arguments means
        // that no request is filed and that the kind's own resource is used.
        const auto row = [](const char* name, const char* kind, const Json& payload,
                            const char* status, const char* filed = "",
                            const std::string& resource = {}) {
            QTest::newRow(name) << QString::fromLatin1(kind) << payload
                                << QString::fromStdString(resource) << QString::fromLatin1(status)
                                << QString::fromLatin1(filed);
        };

        const char* post = "kiv.inventory.adjustment.post";
        const std::string elsewhere = "f1000000-0000-4000-8000-000000000009"; // North Depot's
        const std::string unknown = "f1000000-0000-4000-8000-00000000ffff";
        row("adjustment filed", "adjustment", adjustmentPayload("7.0"), "applied", post);
        // Taking stock out files the same operation as putting it in; only the sign of the delta
        // differs.
        row("adjustment taking stock out", "adjustment", adjustmentPayload("-2.0"), "applied",
            post);
        row("adjustment of an unknown variant", "adjustment",
            adjustmentPayload("7.0", "a4000000-0000-4000-8000-00000000ffff"), "rejected");
        row("adjustment at an unknown location", "adjustment",
            adjustmentPayload("7.0", kCable, unknown), "rejected");
        row("adjustment at another store's bin", "adjustment",
            adjustmentPayload("7.0", kCable, elsewhere), "rejected");
        row("adjustment not a number", "adjustment", adjustmentPayload("seven"), "rejected");
        // Zero is a readable number but would change nothing, so it is refused as well.
        row("adjustment of zero", "adjustment", adjustmentPayload("0.0"), "rejected");
        // Taking out more than there is fails at the replay already, before an approver would see
        // it.
        row("adjustment below zero stock", "adjustment", adjustmentPayload("-100000.0"),
            "rejected");
        // A reason of blanks counts as no reason.
        row("adjustment without a reason", "adjustment",
            adjustmentPayload("7.0", kCable, kAisleA, "  "), "rejected");
        // Removes the key altogether, which is a different case from the unreadable value "seven"
        // above.
        Json noDelta = adjustmentPayload("7.0");
        noDelta.erase("quantityDelta");
        row("adjustment without a delta", "adjustment", noDelta, "rejected");

        row("return received", "customer_return", returnPayload("3"), "applied");
        // All 20 of the shipped line may come back, so the limit is inclusive; the 21 of the next
        // row is one too many.
        row("return of all that is out", "customer_return", returnPayload("20.0"), "applied");
        row("return of more than is out", "customer_return", returnPayload("21"), "rejected");
        row("return of nothing", "customer_return", returnPayload("0"), "rejected");
        row("return quantity not a number", "customer_return", returnPayload("three"), "rejected");
        row("return without a reason", "customer_return", returnPayload("3", " "), "rejected");
        // Aisle A is a bin of this store, as the accepted adjustments show, but goods coming back
        // may only enter quarantine.
        row("return into a bin outside quarantine", "customer_return",
            returnPayload("3", "Torn wrapping", kAisleA), "rejected");
        // Line and dispatch belong together here, so what remains to refuse is that the dispatch
        // has not shipped. The row after keeps the line but names the shipped dispatch, so there
        // the two do not match.
        row("return of a dispatch not shipped", "customer_return",
            returnPayload("1", "Torn wrapping", kQuarantineCage, kOpenLine), "rejected", "",
            kOpenDispatch);
        row("return of another dispatch's line", "customer_return",
            returnPayload("1", "Torn wrapping", kQuarantineCage, kOpenLine), "rejected");

        const char* dispose = "quarantine_disposition";
        // The action decides the operation filed: a write-off has its own, while a restock is
        // filed as a disposition.
        row("write-off filed", dispose, Json{{"action", "write_off"}, {"reason", "Cracked"}},
            "applied", "kiv.inventory.quarantine.write_off");
        row("restock filed", dispose, Json{{"action", "restock"}, {"stockLocationId", kAisleB}},
            "applied", "kiv.inventory.quarantine.disposition");
        // A restock has to lead out of quarantine, so the cage is no valid target.
        row("restock into quarantine", dispose,
            Json{{"action", "restock"}, {"stockLocationId", kQuarantineCage}}, "rejected");
        row("restock without a bin", dispose, Json{{"action", "restock"}}, "rejected");
        row("disposition without an action", dispose, Json{{"reason", "Cracked"}}, "rejected");
        row("disposition of an unknown item", dispose, Json{{"action", "write_off"}}, "rejected",
            "", "b8000000-0000-4000-8000-00000000ffff");
    }

    void draftsReplayed() {
        QFETCH(QString, kind);
        QFETCH(Json, payload);
        QFETCH(QString, resource);
        QFETCH(QString, status);
        QFETCH(QString, filed);
        // The state is measured first and the checks below look at differences, so they do not
        // depend on the amounts the server starts with.
        const size_t requestsBefore = mine().size();
        const size_t returnsBefore = m_server->state().workspace()["customer_returns"].size();
        const QString stockBefore = stockPicture();
        const double cageBefore = onHand(kPaper, kQuarantineCage);

        // Built once and sent twice, because the second replay must carry the same command id and
        // idempotency key. Another draftCommand() would count as a new draft.
        const Json command = draftCommand(kind, payload, resource.toStdString());
        QCOMPARE(replay(command), status);
        // A second replay of the same command answers the same and does nothing more.
        QCOMPARE(replay(command), status);

        const Json requests = mine();
        // One more request after two replays proves that the second did not file again.
        QCOMPARE(requests.size(), requestsBefore + (filed.isEmpty() ? 0 : 1));
        if (!filed.isEmpty()) {
            const Json& request = requests.front();
            QCOMPARE(QString::fromStdString(request.value("operation", "")), filed);
            QCOMPARE(QString::fromStdString(request.value("status", "")),
                     QStringLiteral("pending"));
            // The key of the proposal ends in the draft's command id, which ties the request to
            // the draft it came from.
            const std::string key = request["proposal"].value("idempotency_key", "");
            QVERIFY(QString::fromStdString(key).endsWith(
                QString::fromStdString(command["commandId"].get<std::string>())));
        }
        // An applied return is carried out at once, while an applied adjustment or disposition is
        // only filed. Just the return may therefore change stock here; the other rows must leave
        // it as it was.
        const bool received = kind == u"customer_return" && status == u"applied";
        QCOMPARE(m_server->state().workspace()["customer_returns"].size(),
                 returnsBefore + (received ? 1 : 0));
        if (received) {
            // A return of 3 raises the paper in the cage by 3, not by 6, although the command was
            // sent twice.
            QCOMPARE(onHand(kPaper, kQuarantineCage),
                     cageBefore + std::stod(payload["quantity"].get<std::string>()));
            // The item made by the return is expected at the end of the list, with the variant of
            // the shipped line and the serial numbers of the payload.
            const Json& held = m_server->state().workspace()["quarantine_items"].back();
            QCOMPARE(QString::fromStdString(held.value("product_variant_id", "")),
                     QString::fromStdString(kPaper));
            QCOMPARE(QString::fromStdString(held["serial_ids"].dump()),
                     QStringLiteral(R"(["SN-1"])"));
        } else {
            QCOMPARE(stockPicture(), stockBefore);
        }
    }

    // The filed adjustment has the online proposal's shape and is filed in the store.
    void adjustmentFiledAsOnline() {
        const Json command = draftCommand(QStringLiteral("adjustment"), adjustmentPayload("7.0"));
        QCOMPARE(replay(command), QStringLiteral("applied"));
        const Json request = mine().front();
        QCOMPARE(QString::fromStdString(request.value("resource_type", "")),
                 QStringLiteral("inventory_adjustment"));
        QCOMPARE(QString::fromStdString(request.value("reason", "")),
                 QStringLiteral("Found in returns"));
        // The proposal is compared as a whole, so a missing or an extra field fails too, and the
        // delta must stay the text 7.0 rather than become a number. For draft-5 the key would be
        // offline-adjust-draft-5.
        const Json expected{
            {"idempotency_key", "offline-adjust-" + command["commandId"].get<std::string>()},
            {"product_variant_id", kCable},
            {"stock_location_id", kAisleA},
            {"quantity_delta", "7.0"},
            {"reason", "Found in returns"},
            {"reference", "MAN-1767600000000"}};
        QCOMPARE(QString::fromStdString(request["proposal"].dump()),
                 QString::fromStdString(expected.dump()));
    }

    // What the replay filed is decided by the approver and executed by its requester like any
    // other request; only the execution changes the stock.
    void filedDraftIsDecidedAndExecuted_data() {
        // The change column is the effect of the execution alone: 7 cables more in aisle A, or 2
        // units fewer in the quarantine cage.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Json>("payload");
        QTest::addColumn<QString>("executePath");
        QTest::addColumn<QString>("variant");
        QTest::addColumn<QString>("location");
        QTest::addColumn<double>("change");
        QTest::newRow("adjustment")
            << QStringLiteral("adjustment") << adjustmentPayload("7.0")
            << "/api/v1/kiv/inventory/adjustments" << QString::fromStdString(kCable)
            << QString::fromStdString(kAisleA) << 7.0;
        // The path names the same quarantine item that draftCommand() uses when no resource is
        // given, so the draft and its execution concern one item.
        QTest::newRow("write-off") << QStringLiteral("quarantine_disposition")
                                   << Json{{"action", "write_off"}, {"reason", "Cracked casing"}}
                                   << QString::fromStdString("/api/v1/kiv/inventory/quarantine/" +
                                                             kSeededQuarantine + "/actions")
                                   << "a4000000-0000-4000-8000-000000000002"
                                   << QString::fromStdString(kQuarantineCage) << -2.0;
    }

    void filedDraftIsDecidedAndExecuted() {
        QFETCH(QString, kind);
        QFETCH(Json, payload);
        QFETCH(QString, executePath);
        QFETCH(QString, variant);
        QFETCH(QString, location);
        QFETCH(double, change);
        // Taken before the replay, so that both later measurements compare with the stock before
        // the draft was filed.
        const double before = onHand(variant.toStdString(), location.toStdString());
        QCOMPARE(replay(draftCommand(kind, payload)), QStringLiteral("applied"));
        // Copied while the requester is signed in. After the next sign-in mine() answers for the
        // approver, yet the proposal and the id are still needed.
        const Json request = mine().front();
        const std::string id = request.value("id", "");

        // Replaces the session headers, so the calls up to the next signIn() are the approver's.
        QVERIFY(signIn("approver@kiv.test"));
        const Json inbox = call("GET", QStringLiteral("/api/v1/approvals/inbox")).body;
        // Searches by id, as the inbox may hold other requests too.
        QVERIFY(std::any_of(inbox.begin(), inbox.end(),
                            [&](const Json& entry) { return entry.value("id", "") == id; }));
        const Answer decided =
            call("POST", QStringLiteral("/api/v1/approvals/requests/%1/decisions").arg(id.c_str()),
                 Json{{"decision", "approve"}, {"reason", "Checked on the shelf"}});
        QCOMPARE(decided.status, 200);
        QCOMPARE(onHand(variant.toStdString(), location.toStdString()), before);

        QVERIFY(signIn("demo@kiv.test"));
        // The approved proposal goes back unchanged as the body, and the header names the approval
        // that permits it.
        const Answer executed = call("POST", executePath, request["proposal"],
                                     {{"X-Approval-Request-Id", QByteArray::fromStdString(id)}});
        // Integer division accepts any 2xx status, 200 as well as 201; otherwise the body is
        // printed to show the reason.
        QVERIFY2(executed.status / 100 == 2, executed.body.dump().c_str());
        // QCOMPARE allows doubles a small relative difference, so rounding in the sum does not
        // fail the test.
        QCOMPARE(onHand(variant.toStdString(), location.toStdString()), before + change);
        QCOMPARE(QString::fromStdString(mine().front().value("status", "")),
                 QStringLiteral("executed"));
    }
};

// Runs without a GUI application, since the tests need only the event loop and the network.
QTEST_GUILESS_MAIN(TestOfflineDraftReplay)
#include "TestOfflineDraftReplay.moc"
