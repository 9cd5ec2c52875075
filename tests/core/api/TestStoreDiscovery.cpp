#include "StandInFixture.h"

#include "core/api/ApiException.h"
#include "core/api/StoreDiscovery.h"
#include "core/utils/StrictJson.h"

#include <QTest>
#include <QTimer>

using namespace kiv;
using namespace kiv::testing;
using standin::StandInReply;
using standin::StandInRequest;

namespace {

const QString storesPath = QStringLiteral("/api/v1/stores");
const QString checkPath = QStringLiteral("/api/v1/authorization/check");

// The name repeats the id because the tests tell stores apart by id alone.
Json store(const char* id, const char* status) {
    return Json{{"id", id}, {"company_id", "c1"}, {"name", id}, {"status", status}};
}

// The handler runs later, when a request arrives, so it holds its own copy of the list and not a
// reference to the parameter.
void answerStores(standin::StandInServer& server, Json stores) {
    server.route("GET", storesPath,
                 [stores](const StandInRequest&) { return StandInReply::json(stores); });
}

// Answers each permission check with the body given for its store (allowed for others).
void answerChecks(standin::StandInServer& server, std::map<std::string, Json> answers) {
    server.route("POST", checkPath, [answers](const StandInRequest& request) {
        // A request without a JSON body, or without a store id, gives an empty id here. Unless the
        // map has an entry for that, it is answered as allowed.
        const std::string id = request.json().value_or(Json::object()).value("store_id", "");
        const auto it = answers.find(id);
        return StandInReply::json(it == answers.end() ? Json{{"allowed", true}} : it->second);
    });
}

// Sorted, because checks that run at the same time may arrive in any order. The result therefore
// says which stores were asked about, not when.
QStringList checkedStores(const StandInFixture& f) {
    QStringList ids;
    for (const StandInRequest& request : f.requestsTo(checkPath))
        ids.append(QString::fromStdString(request.json()->at("store_id").get<std::string>()));
    ids.sort();
    return ids;
}

QStringList idsOf(const QList<StoreScope>& stores) {
    QStringList ids;
    for (const StoreScope& s : stores)
        ids.append(s.id);
    return ids;
}

} // namespace

class TestStoreDiscovery : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void keepsActivePermittedStoresInOrder() {
        StandInFixture f;
        QVERIFY(f.started);
        // The list mixes usable entries with ones to skip: "Active" differs in case, s3 is
        // inactive, three entries are no objects, and s4 has no status. None of these may reach
        // the permission check or make discovery fail.
        answerStores(f.server, Json::array({store("s1", "active"), store("s2", "Active"),
                                            store("s3", "inactive"), 5, "text", nullptr,
                                            Json{{"id", "s4"}, {"company_id", "c1"}},
                                            store("s5", "active"), store("s6", "active"),
                                            store("s7", "active"), store("s8", "active")}));
        // Only the JSON value true grants access. The text "true", a missing field and the number
        // 1 each count as a refusal, so s5, s6 and s7 drop out.
        answerChecks(f.server, {{"s5", Json{{"allowed", "true"}}},
                                {"s6", Json::object()},
                                {"s7", Json{{"allowed", 1}}}});
        const QList<StoreScope> stores = runToEnd(discoverStoreScopes(f.client()));
        QCOMPARE(idsOf(stores), (QStringList{"s1", "s8"}));
        // s5 to s7 appear here although they are missing from the result: they were asked about
        // and turned down, while s2, s3 and s4 were sorted out before any request.
        QCOMPARE(checkedStores(f), (QStringList{"s1", "s5", "s6", "s7", "s8"}));

        // Which check arrives first is not fixed, so its store id is replaced by a constant before
        // the whole body is compared as text.
        Json check = *f.requestsTo(checkPath).first().json();
        QVERIFY(check.at("store_id").is_string());
        check["store_id"] = "any";
        QCOMPARE(QString::fromStdString(check.dump()),
                 QStringLiteral(R"({"permission":"inventory.read","module_key":"kiv",)"
                                R"("company_id":"c1","store_id":"any"})"));
    }

    // A 200 answer without a body reads as "no stores", not as an error, and leaves nothing to
    // check.
    void emptyAnswerIsNoStore() {
        StandInFixture f;
        QVERIFY(f.started);
        f.server.route("GET", storesPath,
                       [](const StandInRequest&) { return StandInReply::noContent(200); });
        QVERIFY(runToEnd(discoverStoreScopes(f.client())).isEmpty());
        QVERIFY(f.requestsTo(checkPath).isEmpty());
    }

    // Only a missing body is tolerated. An object that wraps a list is refused with a ReadError,
    // so a changed answer format does not pass for an account without stores.
    void storeListThatIsNoListFails() {
        StandInFixture f;
        QVERIFY(f.started);
        answerStores(f.server, Json{{"stores", Json::array()}});
        QVERIFY_THROWS_EXCEPTION(strictjson::ReadError, runToEnd(discoverStoreScopes(f.client())));
    }

    // A refused check is an answer, but a failed one leaves the permission unknown. Discovery then
    // fails as a whole and does not return a shortened list.
    void oneFailedCheckFailsDiscovery() {
        StandInFixture f;
        QVERIFY(f.started);
        answerStores(f.server, Json::array({store("s1", "active"), store("s2", "active")}));
        answerChecks(f.server, {});
        f.server.addFault("POST", checkPath,
                          standin::StandInFault::status(503, standin::errorBody("DOWN", "Down.")));
        const auto failure = failureOf(discoverStoreScopes(f.client()));
        QVERIFY(failure);
        QCOMPARE(failure->statusCode(), 503);
        QCOMPARE(ApiException::fromHttpError(*failure).code, QStringLiteral("DOWN"));
    }

    void failureThatHappenedFirstWins() {
        StandInFixture f;
        QVERIFY(f.started);
        answerStores(f.server, Json::array({store("s1", "active"), store("s2", "active")}));
        // The check that arrives first is refused only well after the other one.
        QPointer<standin::StandInStream> late;
        int calls = 0;
        f.server.route("POST", checkPath, [&](const StandInRequest&) {
            if (++calls == 1) {
                // The first call gets a status of 500 but no end of its body yet, so the client
                // cannot finish reading this failure.
                StandInReply held = StandInReply::stream(
                    "application/json", [&](standin::StandInStream* stream) { late = stream; });
                held.status = 500;
                return held;
            }
            // Started by the second call, which is itself answered at once with EARLY. The LATE
            // body is completed 300 ms later, so the order of failing is the reverse of the order
            // of arrival. With the server as context object, the callback is dropped if the server
            // goes first.
            QTimer::singleShot(300, &f.server, [&] {
                if (!late)
                    return;
                late->writeChunk(
                    QByteArray::fromStdString(standin::errorBody("LATE", "Late.").dump()));
                late->end();
            });
            return StandInReply::error(500, "EARLY", "Early.");
        });
        const auto failure = failureOf(discoverStoreScopes(f.client()));
        QVERIFY(failure);
        QCOMPARE(ApiException::fromHttpError(*failure).code, QStringLiteral("EARLY"));
        // Both checks were really sent, so EARLY was chosen between two failures and was not
        // merely the only one.
        QCOMPARE(calls, 2);
    }

    // Every check is held until all of them have arrived: checks made one after the other
    // would never get there.
    void checksRunAtTheSameTime() {
        StandInFixture f;
        QVERIFY(f.started);
        answerStores(f.server, Json::array({store("s1", "active"), store("s2", "active"),
                                            store("s3", "active")}));
        QList<QPointer<standin::StandInStream>> held;
        const auto release = [&held](const char* body) {
            for (const auto& stream : held) {
                if (stream) {
                    stream->writeChunk(body);
                    stream->end();
                }
            }
        };
        f.server.route("POST", checkPath, [&](const StandInRequest&) {
            return StandInReply::stream("application/json", [&](standin::StandInStream* stream) {
                held.append(stream);
                // The third arrival answers all the held streams, its own included, which is why
                // the stream is appended before the size is tested.
                if (held.size() == 3)
                    release(R"({"allowed": true})");
            });
        });
        // If three checks have not come together within 5 seconds, those held so far are answered
        // with a denial. Their stores are then missing from the result compared below.
        QTimer giveUp;
        giveUp.setSingleShot(true);
        QObject::connect(&giveUp, &QTimer::timeout, [&] { release(R"({"allowed": false})"); });
        giveUp.start(5000);
        const QList<StoreScope> stores = runToEnd(discoverStoreScopes(f.client()));
        QCOMPARE(idsOf(stores), (QStringList{"s1", "s2", "s3"}));
    }
};

QTEST_GUILESS_MAIN(TestStoreDiscovery)
#include "TestStoreDiscovery.moc"
