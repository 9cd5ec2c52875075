#include "InboxTestSupport.h"

#include "core/config/AppConfig.h"
#include "core/notifications/NotificationService.h"
#include "standin/NotificationRoutes.h"

#include <QSignalSpy>
#include <QTest>

using namespace kiv;
using namespace kiv::testing;
using standin::StandInFault;
using standin::StandInReply;
using standin::StandInRequest;

namespace {

const QString inboxPath = QStringLiteral("/api/v1/notifications/inbox");

QStringList idsOf(const NotificationList& entries) {
    QStringList ids;
    for (const CoreNotification& entry : entries)
        ids.append(entry.id);
    return ids;
}

// Returned by value: in calls such as runToEnd(serviceOf(f).inbox()) the temporary service lives
// until the end of the whole expression, so it outlasts the call it started.
NotificationService serviceOf(StandInFixture& f) {
    return NotificationService(f.client());
}

// Reading is not passive: the first read after sign-in, or after an invalidate, builds the
// notifier and starts a fetch. The tests read again for each check instead of keeping the
// reference across a change.
const NotificationInbox& inboxOf(StandInFixture& f) {
    return f.container.read(notificationInboxProvider);
}

// Returns a copy taken at the time of the call, so it has to be called again after each action. An
// unknown id gives null, whose fields are null as well, so the is_string checks fail cleanly.
standin::Json storedEntry(StandInFixture& f, const std::string& id) {
    for (const auto& entry : f.server.state().workspace()["notifications"]) {
        if (entry["id"] == id)
            return entry;
    }
    return nullptr;
}

// An unread, undismissed entry that the client can read: null parameters and a missing locale are
// both accepted.
standin::Json plainEntry(const std::string& id) {
    return {{"id", id},
            {"code", "test.entry"},
            {"priority", "normal"},
            {"parameters", nullptr},
            {"created_at", "2026-01-02T03:04:05Z"},
            {"read_at", nullptr},
            {"dismissed_at", nullptr}};
}

} // namespace

class TestNotificationInbox : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void inboxListsUndismissedInOrder() {
        StandInFixture f;
        QVERIFY(f.started);
        QVERIFY(signInOnStandIn(f));
        const NotificationList entries = runToEnd(serviceOf(f).inbox());
        // The seeded inbox holds a dismissed entry, n-1005, which is left out.
        QCOMPARE(idsOf(entries), (QStringList{"n-1001", "n-1002", "n-1003", "n-1004"}));
        // Position 0 is n-1001, 2 is n-1003 and 3 is n-1004; these checks depend on the order
        // compared above.
        QVERIFY(entries[0].isUrgent());
        QVERIFY(!entries[2].isUnread());
        QCOMPARE(entries[3].message(), CoreNotification::fallbackMessage);
        const StandInRequest request = f.requestsTo(inboxPath).last();
        QCOMPARE(request.method, QStringLiteral("GET"));
        QVERIFY(request.header("Authorization").startsWith("Bearer "));
    }

    void inboxAnswers_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<int>("count"); // -1: the call fails
        QTest::newRow("no body") << QByteArray() << QByteArray() << 0;
        QTest::newRow("empty list") << QByteArray("[]") << QByteArray("application/json") << 0;
        QTest::newRow("an object")
            << QByteArray(R"({"items": []})") << QByteArray("application/json") << -1;
        QTest::newRow("an entry not an object")
            << QByteArray(R"([1])") << QByteArray("application/json") << -1;
        // Entry "a" is readable and "b" is not, because its parameters are a list. The call has to
        // fail instead of delivering a list of one.
        QTest::newRow("one entry refused fails all")
            << QByteArray(R"([{"id": "a", "code": "x", "priority": "normal",
                               "created_at": "2026-01-01T00:00:00Z"},
                              {"id": "b", "code": "x", "priority": "normal", "parameters": [],
                               "created_at": "2026-01-01T00:00:00Z"}])")
            << QByteArray("application/json") << -1;
        QTest::newRow("text") << QByteArray("hello") << QByteArray("text/plain") << -1;
    }

    void inboxAnswers() {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(int, count);
        StandInFixture f;
        QVERIFY(f.started);
        // Takes the place of the inbox route. The handler never looks at the session, so this test
        // works without signing in.
        f.server.route("GET", inboxPath, [body, contentType](const StandInRequest&) {
            return body.isEmpty() ? StandInReply::noContent(200)
                                  : StandInReply::bytes(body, contentType);
        });
        if (count < 0) {
            // The rows fail in different ways, in the answer's form or in an entry, so any
            // exception type is accepted.
            QVERIFY_THROWS_EXCEPTION(std::exception, runToEnd(serviceOf(f).inbox()));
            return;
        }
        QCOMPARE(runToEnd(serviceOf(f).inbox()).size(), count);
    }

    void inboxFailures_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("status") << 0;
        QTest::newRow("malformed json") << 1;
        QTest::newRow("no answer") << 2;
    }

    void inboxFailures() {
        QFETCH(int, kind);
        StandInFixture f;
        QVERIFY(f.started);
        QVERIFY(signInOnStandIn(f));
        // The order must match the numbers in the table: 0 status, 1 malformed, 2 no answer.
        const StandInFault faults[] = {
            StandInFault::status(503, standin::errorBody("DOWN", "Down.")),
            StandInFault::malformedJson(), StandInFault::drop().persistent()};
        f.server.addFault("GET", inboxPath, faults[kind]);
        QVERIFY_THROWS_EXCEPTION(std::exception, runToEnd(serviceOf(f).inbox()));
    }

    void markReadAndDismiss() {
        StandInFixture f;
        QVERIFY(f.started);
        QVERIFY(signInOnStandIn(f));
        runToEnd(serviceOf(f).markRead(QStringLiteral("n-1001")));
        QVERIFY(storedEntry(f, "n-1001")["read_at"].is_string());
        runToEnd(serviceOf(f).dismiss(QStringLiteral("n-1002")));
        QVERIFY(storedEntry(f, "n-1002")["dismissed_at"].is_string());

        const QStringList ids = idsOf(runToEnd(serviceOf(f).inbox()));
        // n-1002 is gone because it was dismissed; n-1001 stays, since reading an entry does not
        // remove it.
        QCOMPARE(ids, (QStringList{"n-1001", "n-1003", "n-1004"}));
        const auto posts = f.server.requests();
        // Counted from the end, so the sign-in does not matter: the last request is the inbox
        // fetch, before it the dismissal, and third from last the read mark. Another request in
        // between would shift these positions.
        QCOMPARE(posts[posts.size() - 3].path, QStringLiteral("/api/v1/notifications/n-1001/read"));
        QVERIFY(posts[posts.size() - 3].body.isEmpty());
        QCOMPARE(posts[posts.size() - 2].path,
                 QStringLiteral("/api/v1/notifications/n-1002/dismiss"));
    }

    void idsArePercentEncoded_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("readPath");
        QTest::newRow("slash") << "a/b"
                               << "/api/v1/notifications/a%2Fb/read";
        QTest::newRow("query and fragment") << "x?y#z"
                                            << "/api/v1/notifications/x%3Fy%23z/read";
        // Dots count as a path step only when they are the whole segment, so this id passes
        // unchanged, unlike the refused ids further down.
        QTest::newRow("dots inside") << "a..b"
                                     << "/api/v1/notifications/a..b/read";
        QTest::newRow("space and percent") << "a b%"
                                           << "/api/v1/notifications/a%20b%25/read";
        // The id is encoded as UTF-8 first, so one letter becomes two escaped bytes.
        QTest::newRow("unicode") << "caf\u00e9"
                                 << "/api/v1/notifications/caf%C3%A9/read";
    }

    void idsArePercentEncoded() {
        QFETCH(QString, id);
        QFETCH(QString, readPath);
        QCOMPARE(NotificationService::readPath(id), readPath);
        StandInFixture f;
        QVERIFY(f.started);
        QVERIFY(signInOnStandIn(f));
        standin::Json e = plainEntry(id.toStdString());
        // The entry has to exist under the raw id, so that the server finds it only if the encoded
        // id decodes to exactly the same text.
        QVERIFY(standin::addNotification(f.server, QStringLiteral("demo@kiv.test"), e));
        runToEnd(serviceOf(f).markRead(id));
        runToEnd(serviceOf(f).dismiss(id));
        QVERIFY(storedEntry(f, id.toStdString())["read_at"].is_string());
        QVERIFY(storedEntry(f, id.toStdString())["dismissed_at"].is_string());
        // One segment on the wire, the id itself once decoded.
        QCOMPARE(f.server.requests().last().path,
                 QStringLiteral("/api/v1/notifications/") + id + QStringLiteral("/dismiss"));
    }

    void idsThatNameAnotherPathAreRefused_data() {
        QTest::addColumn<QString>("id");
        QTest::newRow("empty") << "";
        QTest::newRow("dot") << ".";
        QTest::newRow("dot dot") << "..";
    }

    // Encoding cannot help with these ids. An empty one leaves an empty segment, and dots are not
    // escaped, so ".." would resolve /api/v1/notifications/../read to /api/v1/read.
    void idsThatNameAnotherPathAreRefused() {
        QFETCH(QString, id);
        StandInFixture f;
        QVERIFY(f.started);
        QVERIFY(signInOnStandIn(f));
        const int before = int(f.server.requests().size());
        QVERIFY_THROWS_EXCEPTION(StateError, runToEnd(serviceOf(f).markRead(id)));
        QVERIFY_THROWS_EXCEPTION(StateError, runToEnd(serviceOf(f).dismiss(id)));
        // An unchanged count shows that the refusal comes before anything is sent.
        QCOMPARE(int(f.server.requests().size()), before);
    }

    void actionRefusals_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("id");
        QTest::newRow("unknown id") << "demo@kiv.test"
                                    << "n-9999";
        QTest::newRow("another account's entry") << "mfa@kiv.test"
                                                 << "n-1001";
    }

    void actionRefusals() {
        QFETCH(QString, email);
        QFETCH(QString, id);
        StandInFixture f;
        QVERIFY(f.started);
        // Has to happen before the sign-in, which makes a single login request and takes the
        // access token straight from its answer.
        f.server.state().workspace()["users"][1]["mfa_required"] = false;
        QVERIFY(signInOnStandIn(f, email));
        const auto failure = failureOf(serviceOf(f).markRead(id));
        QVERIFY(failure);
        // Both rows expect the same status, so an entry of another account looks just like one
        // that does not exist.
        QCOMPARE(failure->statusCode(), std::optional<int>(404));
        QVERIFY(storedEntry(f, "n-1001")["read_at"].is_null());
    }

    void withoutSessionDeliversEmptyList() {
        StandInFixture f;
        QVERIFY(f.started);
        ManualClock clock;
        useClock(f.container, clock);
        const NotificationInbox& inbox = inboxOf(f);
        QVERIFY(!inbox.isLoading());
        QVERIFY(inbox.hasValue());
        // No event loop has run since the first read, so the empty list must be there at once,
        // without a loading phase.
        QVERIFY(inbox.value()->isEmpty());
        QVERIFY(!notificationInboxProvider.notifier(f.container).isPolling());
        QCOMPARE(clock.pending(), 0);
        QCOMPARE(inboxFetches(f), 0);
    }

    // Follows three fetches: the first finds 4 entries, the second 5 after one was added, the
    // third the same 5. Exactly one wait is pending after each answer and none during a fetch, so
    // polls cannot overlap.
    void pollsAfterEachAnswer() {
        StandInFixture f;
        QVERIFY(f.started);
        ManualClock clock;
        useClock(f.container, clock);
        QVERIFY(signInOnStandIn(f));
        QSignalSpy changes(&f.container.element(notificationInboxProvider),
                           &state::ProviderElementBase::changed);
        QVERIFY(inboxOf(f).isLoading());
        QTRY_VERIFY(!inboxOf(f).isLoading());
        QCOMPARE(inboxOf(f).value()->size(), 4);
        QCOMPARE(inboxFetches(f), 1);
        // The next fetch waits 30 seconds after the answer.
        QCOMPARE(clock.pending(), 1);
        QCOMPARE(clock.lastDelay(), std::chrono::milliseconds(30'000));
        QVERIFY(notificationInboxProvider.notifier(f.container).isPolling());

        standin::addNotification(f.server, QStringLiteral("demo@kiv.test"), plainEntry("n-new"));
        QVERIFY(clock.fireNext());
        QCOMPARE(clock.pending(), 0); // no second wait while the fetch runs
        QTRY_COMPARE(inboxFetches(f), 2);
        QTRY_COMPARE(inboxOf(f).value()->size(), 5);
        QCOMPARE(clock.pending(), 1);
        // Every answer is delivered, also one like the last.
        QVERIFY(clock.fireNext());
        // The count rises when the request reaches the server, before the client has handled the
        // answer. The new wait therefore needs its own QTRY.
        QTRY_COMPARE(inboxFetches(f), 3);
        QTRY_COMPARE(clock.pending(), 1);
        // A lower bound: there were three answers, the last equal to the one before, and further
        // changes such as loading states may add to it.
        QVERIFY(changes.count() >= 3);
    }

    void failedFetchEndsPolling_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("refused") << 0;
        QTest::newRow("unreadable entry") << 1;
    }

    // The first fetch succeeds and the second fails, either by its status or because of an
    // unreadable entry. The error must then stand and no wait be set, until the session changes.
    void failedFetchEndsPolling() {
        QFETCH(int, kind);
        StandInFixture f;
        QVERIFY(f.started);
        ManualClock clock;
        useClock(f.container, clock);
        QVERIFY(signInOnStandIn(f));
        QTRY_VERIFY(inboxOf(f).hasValue());
        if (kind == 0) {
            // Hits one request only; the third fetch below relies on the route answering normally
            // again.
            f.server.addFault("GET", inboxPath,
                              StandInFault::status(503, standin::errorBody("DOWN", "Inbox down.")));
        } else {
            standin::Json bad = plainEntry("n-bad");
            bad["parameters"] = standin::Json::array();
            standin::addNotification(f.server, QStringLiteral("demo@kiv.test"), bad);
        }
        QVERIFY(clock.fireNext());
        QTRY_VERIFY(inboxOf(f).hasError());
        QVERIFY(!inboxOf(f).isLoading());
        // Only this kind has a server message to show; the other error arises while reading the
        // entry.
        if (kind == 0)
            QCOMPARE(inboxOf(f).error(), QStringLiteral("Inbox down."));
        QCOMPARE(inboxFetches(f), 2);
        QCOMPARE(clock.pending(), 0);
        QVERIFY(!notificationInboxProvider.notifier(f.container).isPolling());
        // Gives the event loop time to run a fetch that was wrongly started; the count must still
        // be 2.
        QTest::qWait(50);
        QCOMPARE(inboxFetches(f), 2);

        // The bad entry stays in the stored data and would fail the next fetch too. It was added
        // last, so the last position is erased.
        if (kind == 1)
            f.server.state().workspace()["notifications"].erase(
                f.server.state().workspace()["notifications"].size() - 1);
        // A change of the session starts again.
        apiSessionProvider.set(f.container, *f.container.read(apiSessionProvider));
        // The session was set to a copy of itself, so even an equal value counts as a change and
        // restarts the polling.
        QTRY_COMPARE(inboxFetches(f), 3);
        QTRY_VERIFY(inboxOf(f).hasValue());
        QCOMPARE(clock.pending(), 1);
    }

    void rebuildDropsPreviousPolling() {
        StandInFixture f;
        QVERIFY(f.started);
        ManualClock clock;
        useClock(f.container, clock);
        QVERIFY(signInOnStandIn(f));
        QTRY_VERIFY(inboxOf(f).hasValue());
        QCOMPARE(clock.pending(), 1);

        // The rebuild replaces the notifier. Its recorded wait holds a QPointer to its owner, so
        // that wait stops counting and fireNext would skip it.
        f.container.invalidate(notificationInboxProvider);
        QVERIFY(inboxOf(f).isLoading());
        QCOMPARE(clock.pending(), 0); // the old wait belonged to the old notifier
        QTRY_COMPARE(inboxFetches(f), 2);
        QTRY_COMPARE(clock.pending(), 1);
        QVERIFY(clock.fireNext());
        QTRY_COMPARE(inboxFetches(f), 3);
    }

    // The fetch is held back for 150 ms and the user signs out meanwhile. The late answer must
    // neither fill the list nor set a new wait.
    void answerForAnOldSessionIsDropped() {
        StandInFixture f;
        QVERIFY(f.started);
        ManualClock clock;
        useClock(f.container, clock);
        f.server.addFault("GET", inboxPath, StandInFault::delay(150));
        QVERIFY(signInOnStandIn(f));
        QVERIFY(inboxOf(f).isLoading());
        // Signed out while the fetch runs: the empty list stays.
        apiSessionProvider.set(f.container, std::nullopt);
        QVERIFY(inboxOf(f).hasValue());
        QVERIFY(inboxOf(f).value()->isEmpty());
        // Twice the delay, so the old answer has had time to arrive before the last checks.
        QTest::qWait(300);
        QVERIFY(inboxOf(f).value()->isEmpty());
        QCOMPARE(clock.pending(), 0);
    }
};

QTEST_GUILESS_MAIN(TestNotificationInbox)
#include "TestNotificationInbox.moc"
