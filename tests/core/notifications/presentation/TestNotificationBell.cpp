#include "InboxTestSupport.h"

#include "core/notifications/NotificationService.h"
#include "core/notifications/presentation/NotificationBell.h"
#include "core/notifications/presentation/NotificationCenterDialog.h"
#include "standin/NotificationRoutes.h"

#include <QTest>

using namespace kiv;
using namespace kiv::testing;
using standin::StandInFault;
using standin::StandInReply;
using standin::StandInRequest;

namespace {

const QString bellInboxPath = QStringLiteral("/api/v1/notifications/inbox");

// An inbox of count entries, the first `unread` of them unread.
standin::Json inboxOf(int count, int unread, int dismissed = 0) {
    // Read and dismissed marks both start from entry 0, so they overlap. With 5, 3 and 2, entries
    // 0 to 2 are unread, 0 and 1 of them are also dismissed, and only entry 2 is left to count.
    standin::Json entries = standin::Json::array();
    for (int i = 0; i < count; ++i) {
        entries.push_back(
            {{"id", "e-" + std::to_string(i)},
             {"code", "test.entry"},
             {"priority", "normal"},
             {"created_at", "2026-01-02T03:04:05Z"},
             {"read_at", i < unread ? standin::Json() : "2026-01-02T04:00:00Z"},
             {"dismissed_at", i < dismissed ? "2026-01-02T05:00:00Z" : standin::Json()}});
    }
    return entries;
}

void serveInbox(StandInFixture& f, standin::Json entries) {
    // The handler outlives this function, so it shares ownership of the list. It sends dismissed
    // entries as well, which leaves it to the client to skip them.
    auto shared = std::make_shared<standin::Json>(std::move(entries));
    f.server.route("GET", bellInboxPath,
                   [shared](const StandInRequest&) { return StandInReply::json(*shared); });
}

} // namespace

class TestNotificationBell : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void badgeText_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0 << "";
        QTest::newRow("one") << 1 << "1";
        QTest::newRow("99") << 99 << "99";
        // 99 is the last number shown exactly; from 100 on the text stays the same.
        QTest::newRow("100") << 100 << "99+";
        QTest::newRow("1000") << 1000 << "99+";
    }

    void badgeText() {
        QFETCH(int, count);
        QFETCH(QString, text);
        QCOMPARE(NotificationBell::badgeTextFor(count), text);
    }

    void countsUnreadOfTheLastList_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("unread");
        QTest::addColumn<int>("dismissed");
        QTest::addColumn<int>("shown");
        QTest::newRow("empty") << 0 << 0 << 0 << 0;
        QTest::newRow("all read") << 5 << 0 << 0 << 0;
        QTest::newRow("some unread") << 5 << 3 << 0 << 3;
        QTest::newRow("dismissed are not counted") << 5 << 3 << 2 << 1;
        QTest::newRow("99 unread") << 99 << 99 << 0 << 99;
        QTest::newRow("100 unread") << 100 << 100 << 0 << 100;
    }

    void countsUnreadOfTheLastList() {
        QFETCH(int, count);
        QFETCH(int, unread);
        QFETCH(int, dismissed);
        QFETCH(int, shown);
        StandInFixture f;
        QVERIFY(f.started);
        ManualClock clock;
        useClock(f.container, clock);
        serveInbox(f, inboxOf(count, unread, dismissed));
        QVERIFY(signInOnStandIn(f));
        NotificationBell bell(f.container);
        QCOMPARE(bell.unreadCount(), 0); // nothing delivered yet
        QTRY_COMPARE(inboxFetches(f), 1);
        // Waiting for the count itself would not do: rows that expect 0 would pass before the
        // answer came. The request count is not enough either, as it rises before the answer is
        // handled.
        QTRY_VERIFY(!f.container.read(notificationInboxProvider).isLoading());
        QCOMPARE(bell.unreadCount(), shown);
        QCOMPARE(bell.badgeText(), NotificationBell::badgeTextFor(shown));
    }

    void keepsTheLastCountWhileFetchingAndAfterAFailure() {
        StandInFixture f;
        QVERIFY(f.started);
        ManualClock clock;
        useClock(f.container, clock);
        QVERIFY(signInOnStandIn(f));
        NotificationBell bell(f.container);
        // n-1001, n-1002 and n-1004; n-1003 is already read.
        QTRY_COMPARE(bell.unreadCount(), 3); // the seeded inbox: three unread

        // Added after the first answer, so that it meets the second fetch.
        f.server.addFault("GET", bellInboxPath,
                          StandInFault::status(500, standin::errorBody("X", "x")));
        f.container.invalidate(notificationInboxProvider); // fetching again
        QVERIFY(f.container.read(notificationInboxProvider).isLoading());
        QCOMPARE(bell.unreadCount(), 3);
        QTRY_VERIFY(f.container.read(notificationInboxProvider).hasError());
        QCOMPARE(bell.unreadCount(), 3);
        QCOMPARE(clock.pending(), 0); // and the polling has stopped

        // Signed out: the provider delivers the empty list.
        apiSessionProvider.set(f.container, std::nullopt);
        // Checked without waiting: signing out needs no request, so the count drops at once.
        QCOMPARE(bell.unreadCount(), 0);
        QCOMPARE(bell.badgeText(), QString());
    }

    void countDropsAfterMarkingRead() {
        StandInFixture f;
        QVERIFY(f.started);
        ManualClock clock;
        useClock(f.container, clock);
        QVERIFY(signInOnStandIn(f));
        QWidget window;
        // Owned by the window. The window is declared after the fixture and so destroyed first,
        // which keeps the container alive for as long as the bell uses it.
        auto* bell = new NotificationBell(f.container, &window);
        window.show();
        QTRY_COMPARE(bell->unreadCount(), 3);

        QTest::mouseClick(bell, Qt::LeftButton);
        NotificationCenterDialog* dialog = bell->openDialog();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        runToEnd(dialog->act(
            [](const NotificationService& s) { return s.markRead(QStringLiteral("n-1001")); }));
        QCOMPARE(bell->unreadCount(), 3); // until the reload has arrived
        // One of the three unread entries was marked, and the bell learns of it only from the
        // reloaded list.
        QTRY_COMPARE(bell->unreadCount(), 2);
        // A second press brings the open dialog forward rather than another one.
        QTest::mouseClick(bell, Qt::LeftButton);
        // The search covers all descendants of the window, so a second dialog anywhere below it
        // would be found.
        QCOMPARE(window.findChildren<NotificationCenterDialog*>().size(), 1);
    }
};

// Widgets need a QApplication, so the guiless main of the other tests would not do here.
QTEST_MAIN(TestNotificationBell)
#include "TestNotificationBell.moc"
