/*
 * Sends real requests to the offline snapshot and replay routes of the fixture's server and checks
 * both the answers and what the server has recorded. Each case builds its own ContinuityFixture,
 * checks that it started and signs in before the first request, so no versions or outcomes carry
 * over between cases. Replay bodies are put together by pick and replayBody; outcomeOf and
 * answered reduce the replies to short texts that can be compared.
 */
#include "ContinuityTestSupport.h"

#include "core/api/ApiException.h"
#include "core/utils/IsoTime.h"

#include <QTest>

using namespace kiv;
using namespace kiv::testing;

namespace {

const QString offlineReplayPath = QStringLiteral("/api/v1/kiv/offline/replay");
const QString offlineSnapshotPath = QStringLiteral("/api/v1/kiv/offline/snapshot");
const std::string pickItem = "a3000000-0000-4000-8000-000000000001"; // seeded at version 3

// The idempotency key is derived from the command id, so two calls with the same id give the same
// key even when the version or item differs. Cases that need a key that does not match overwrite
// it afterwards.
Json pick(const std::string& commandId, qint64 lastKnownVersion,
          const std::string& item = pickItem) {
    return Json{{"commandId", commandId},
                {"idempotencyKey", "offline:" + commandId},
                {"sequenceNumber", 1},
                {"commandType", "pick_confirmation"},
                {"resourceType", "warehouse_dispatch_item"},
                {"resourceId", item},
                {"lastKnownVersion", lastKnownVersion},
                {"occurredAt", "2026-01-05T09:00:00.000Z"},
                {"payload", {{"isPicked", true}}},
                {"state", "pending"}};
}

Json replayBody(const ApiSession& session, Json commands) {
    // The session must carry an offline authorization, because the optional is dereferenced
    // without a check.
    return Json{{"offlineAuthorization", toStd(*session.offlineAuthorization)},
                {"deviceId", toStd(session.deviceId)},
                {"commands", std::move(commands)}};
}

// "status code" of a refusal, or "200".
QString outcomeOf(ContinuityFixture& f, const Json& body) {
    try {
        runToEnd(f.client()->post(offlineReplayPath, body));
        return QStringLiteral("200");
    } catch (const TransportFailure& failure) {
        // A failure that has no HTTP status appears with the number 0, so a lost connection cannot
        // pass for one of the expected refusals.
        return QStringLiteral("%1 %2")
            .arg(failure.statusCode().value_or(0))
            .arg(ApiException::fromHttpError(failure).code);
    }
}

// Gives entries such as "c-1=applied" in the order of the answer. Comparing the list therefore
// also checks the order, and shows which commands got no answer at all.
QStringList answered(const Json& answer) {
    QStringList out;
    for (const Json& entry : answer)
        out.append(toQString(entry.at("commandId").get<std::string>()) + QLatin1Char('=') +
                   toQString(entry.at("status").get<std::string>()));
    return out;
}

} // namespace

class TestOfflineRoutes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void snapshotOfTheStoreAndUser() {
        ContinuityFixture f;
        QVERIFY(f.started);
        f.signIn();
        const Json snapshot = runToEnd(f.client()->get(offlineSnapshotPath)).body;
        QVERIFY(parseIsoDateTime(toQString(snapshot.at("synchronizedAt").get<std::string>()))
                    .isValid());
        QCOMPARE(snapshot.at("locations").size(), 3u);
        QCOMPARE(snapshot.at("assignedPicks").size(), 3u);
        QCOMPARE(snapshot.at("assignedCounts").size(), 2u);
        QCOMPARE(snapshot.at("outstandingReceiptLines").size(), 2u);
        // The lines sent to the client must not carry the columns that name the store and the
        // assignee.
        for (const char* list : {"locations", "assignedPicks", "assignedCounts"}) {
            for (const Json& line : snapshot.at(list)) {
                QVERIFY(!line.contains("store_id"));
                QVERIFY(!line.contains("assignee_id"));
            }
        }

        // With a grant for another store the same client gets that store's lists: one location
        // instead of three, and no assigned picks.
        f.grantFor(f.container, northCompany, northStore);
        const Json north = runToEnd(f.client()->get(offlineSnapshotPath)).body;
        QCOMPARE(north.at("locations").size(), 1u);
        QVERIFY(north.at("assignedPicks").empty());
    }

    void replayRefusals_data() {
        // The setup is a word that replayRefusals compares with its branches. "none" matches no
        // branch and leaves the request as it is, which proves that the unchanged request succeeds
        // and that a refusal comes from the setup.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("issued authorization") << "none"
                                              << "200";
        QTest::newRow("signed out") << "signed out"
                                    << "401 UNAUTHORIZED";
        QTest::newRow("unknown authorization") << "unknown"
                                               << "403 OFFLINE_AUTHORIZATION_INVALID";
        QTest::newRow("authorization of another store") << "other store"
                                                        << "403 STORE_MISMATCH";
        QTest::newRow("another device") << "other device"
                                        << "403 DEVICE_MISMATCH";
        QTest::newRow("expired authorization") << "expired"
                                               << "403 OFFLINE_AUTHORIZATION_EXPIRED";
        QTest::newRow("body not an object") << "list body"
                                            << "400 VALIDATION_ERROR";
        QTest::newRow("commands not a list") << "commands object"
                                             << "400 VALIDATION_ERROR";
    }

    void replayRefusals() {
        QFETCH(QString, setup);
        QFETCH(QString, outcome);
        ContinuityFixture f;
        QVERIFY(f.started);
        ApiSession session = f.signIn();
        // Built before the setup takes effect: signing out or changing the store afterwards leaves
        // the authorization in the body as it was issued.
        Json body = replayBody(session, Json::array({pick("c-1", 3)}));
        if (setup == "signed out")
            apiSessionProvider.set(f.container, std::nullopt);
        if (setup == "unknown")
            body["offlineAuthorization"] = "ofa_made_up";
        if (setup == "other store") {
            // Only the headers move to the other store; the grant stays the old store's.
            apiSessionProvider.set(
                f.container, session.copyWith({.companyId = northCompany, .storeId = northStore}));
        }
        if (setup == "other device")
            body["deviceId"] = "another-host";
        // The expiry is moved in the server's own records, in seconds since the epoch, so the
        // refusal comes from the server's check and the test need not wait for a grant to run out.
        if (setup == "expired") {
            for (Json& grant : f.server.state().workspace()["offline_authorizations"])
                grant["expires_at"] = QDateTime::currentSecsSinceEpoch() - 1;
        }
        if (setup == "list body")
            body = Json::array();
        if (setup == "commands object")
            body["commands"] = Json::object();
        QCOMPARE(outcomeOf(f, body), outcome);
        // A refusal concerns the whole request, so the valid pick inside it must not have been
        // recorded either.
        if (outcome != QLatin1String("200"))
            QVERIFY(standin::processedOfflineCommands(f.server).empty());
    }

    void replayDecisions() {
        ContinuityFixture f;
        QVERIFY(f.started);
        const ApiSession session = f.signIn();
        // The key belongs to another id than the command's own, "c-key", and such a mismatch is
        // rejected.
        Json wrongKey = pick("c-key", 9, "item-x");
        wrongKey["idempotencyKey"] = "offline:someone-else";
        Json unknownType = pick("c-type", 1, "item-y");
        unknownType["commandType"] = "price_change";
        Json noId = pick("c-none", 1, "item-z");
        noId.erase("commandId");
        // The item starts at version 3. "c-old" knows version 2 and conflicts; "c-1" knows 3 and
        // is applied, which moves the item on, so "c-2" conflicts although it also names 3. The
        // commands are thus decided in order, each seeing the effect of those before it. The one
        // without an id cannot be named in the answer and is left out, and "c-new" after it is
        // still handled.
        const Json commands = Json::array({pick("c-old", 2), pick("c-1", 3), pick("c-2", 3),
                                           wrongKey, unknownType, noId, pick("c-new", 1, "fresh")});
        const Json answer =
            runToEnd(f.client()->post(offlineReplayPath, replayBody(session, commands))).body;
        QCOMPARE(answered(answer),
                 (QStringList{"c-old=conflict", "c-1=applied", "c-2=conflict", "c-key=rejected",
                              "c-type=rejected", "c-new=applied"}));

        // The same idempotency keys again: the first outcomes, nothing processed twice.
        const Json again =
            runToEnd(f.client()->post(
                         offlineReplayPath,
                         replayBody(session, Json::array({pick("c-1", 3), pick("c-2", 4)}))))
                .body;
        // "c-2" now names version 4 instead of 3 and is still answered with its conflict: the key
        // decides, and the version is not looked at again.
        QCOMPARE(answered(again), (QStringList{"c-1=applied", "c-2=conflict"}));
        // Seven commands were sent and the one without an id is not recorded, which leaves six.
        // Rejected and conflicting ones count too, and the two repeats add nothing.
        QCOMPARE(standin::processedOfflineCommands(f.server).size(), 6u);
    }

    void outcomeRules() {
        ContinuityFixture f;
        QVERIFY(f.started);
        const ApiSession session = f.signIn();
        // The rules are set by resource id, not command id: "held" is the item that "c-1" names.
        standin::setOfflineOutcome(f.server, "held", "unanswered");
        standin::setOfflineOutcome(f.server, "refused", "rejected");
        const Json answer =
            runToEnd(
                f.client()->post(offlineReplayPath,
                                 replayBody(session, Json::array({pick("c-1", 1, "held"),
                                                                  pick("c-2", 1, "refused")}))))
                .body;
        // An unanswered command is missing from the list instead of appearing with a status of its
        // own, so a client has to notice the gap.
        QCOMPARE(answered(answer), QStringList{"c-2=rejected"});
        // An empty outcome lifts the rule. The same command with the same key is then applied, so
        // having gone unanswered was not kept as its first outcome.
        standin::setOfflineOutcome(f.server, "held", QString());
        const Json later =
            runToEnd(f.client()->post(offlineReplayPath,
                                      replayBody(session, Json::array({pick("c-1", 1, "held")}))))
                .body;
        QCOMPARE(answered(later), QStringList{"c-1=applied"});
    }
};

QTEST_GUILESS_MAIN(TestOfflineRoutes)
#include "TestOfflineRoutes.moc"
