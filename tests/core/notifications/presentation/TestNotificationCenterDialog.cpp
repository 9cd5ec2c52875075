#include "InboxTestSupport.h"

#include "core/notifications/NotificationService.h"
#include "core/notifications/presentation/NotificationCenterDialog.h"
#include "core/widgets/AppButton.h"
#include "standin/NotificationRoutes.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <ctime>

using namespace kiv;
using namespace kiv::testing;
using standin::StandInFault;
using standin::StandInReply;
using standin::StandInRequest;

namespace {

const QString inboxPath = QStringLiteral("/api/v1/notifications/inbox");

// A signed-in stand-in whose inbox the dialog shows.
struct Fixture {
    Fixture() {
        // The clock goes in before the sign-in, so that polling timers land on it and pending()
        // can count them.
        useClock(s.container, clock);
        signedIn = s.started && signInOnStandIn(s);
    }
    // Opens the dialog over a window of its own, as the bell does over the shell.
    NotificationCenterDialog* open() {
        // The host must be shown, since a child of a hidden window never counts as visible. At 900
        // by 700 it leaves 380 by 220 pixels around the 520 by 480 card for the barrier.
        host = std::make_unique<QWidget>();
        host->resize(900, 700);
        host->show();
        // The host owns the dialog as its Qt parent.
        dialog = new NotificationCenterDialog(s.container, host.get());
        dialog->open();
        return dialog;
    }
    // Null when the list has no such entry, so call it after the content is List. It searches anew
    // on each call, so no row pointer is kept across a reload.
    QWidget* row(const QString& id) const {
        return dialog->findChild<QWidget*>("notificationRow:" + id);
    }
    QString message() const { return dialog->findChild<QLabel*>("notificationsMessage")->text(); }
    int posts(const QString& path) const { return int(s.requestsTo(path).size()); }

    // Members are destroyed from the last to the first: the host takes the dialog with it while
    // the container still exists, and the clock outlives both.
    ManualClock clock;
    StandInFixture s;
    bool signedIn = false;
    std::unique_ptr<QWidget> host;
    // Turns null once the dialog is deleted, whether by the host or by a test.
    QPointer<NotificationCenterDialog> dialog;
};

// The creation time is fixed so that tests can compare the shown one exactly: 23:05 UTC is 04:35
// the next day at UTC+5:30.
standin::Json entry(const std::string& id, standin::Json parameters,
                    const char* priority = "normal") {
    return {{"id", id},
            {"code", "test.entry_made"},
            {"priority", priority},
            {"parameters", std::move(parameters)},
            {"created_at", "2026-01-31T23:05:00Z"}};
}

} // namespace

class TestNotificationCenterDialog : public QObject {
    Q_OBJECT
public:
    // Before the application exists: a zone with a half-hour offset, so that date, hour and
    // minute all move.
    static void initMain() {
        // POSIX counts offsets westward, so -5:30 means 5:30 ahead of UTC. No daylight rule
        // follows, so the offset is the same all year.
        qputenv("TZ", "IST-5:30");
        tzset();
    }

private Q_SLOTS:
    void relativeTime_data() {
        QTest::addColumn<QString>("utc");
        QTest::addColumn<QString>("shown");
        // The tests run at UTC+5:30 (see main).
        QTest::newRow("late evening is the next morning here") << "2026-01-31T23:05:00Z"
                                                               << "2026-02-01 04:35";
        QTest::newRow("two digits everywhere") << "2026-03-04T00:01:00Z"
                                               << "2026-03-04 05:31";
        // 20:00 at two hours behind UTC is 22:00 UTC, and 5:30 more gives 03:30 the next day, here
        // also across the end of a month.
        QTest::newRow("offset given") << "2026-06-30T20:00:00-02:00"
                                      << "2026-07-01 03:30";
        // The local time is 15:40:59; rounding would show 15:41.
        QTest::newRow("seconds dropped") << "2026-05-05T10:10:59Z"
                                         << "2026-05-05 15:40";
    }

    void relativeTime() {
        QFETCH(QString, utc);
        QFETCH(QString, shown);
        // The parsed value still carries UTC or its given offset, so the shift to local time has
        // to happen inside relativeTime.
        QCOMPARE(NotificationCenterDialog::relativeTime(QDateTime::fromString(utc, Qt::ISODate)),
                 shown);
    }

    void dialogShape() {
        Fixture f;
        QVERIFY(f.signedIn);
        NotificationCenterDialog* dialog = f.open();
        // Drawn inside the window over a barrier, not as a second window with a title bar.
        QVERIFY(!dialog->isWindow());
        QCOMPARE(dialog->window(), f.host.get());
        // A child's geometry is relative to its parent, so being equal to the host's own rectangle
        // means covering it fully.
        QCOMPARE(dialog->geometry(), f.host->rect());
        QCOMPARE(dialog->findChild<QLabel*>("dialogTitle")->text(),
                 QStringLiteral("Notifications"));
        QCOMPARE(dialog->findChild<QWidget*>("notificationsContent")->size(), QSize(520, 480));
        auto* close = dialog->findChild<AppButton*>("closeNotifications");
        QVERIFY(close);
        QCOMPARE(close->text(), QStringLiteral("Close"));
        QCOMPARE(close->variant(), AppButtonVariant::Text);
        QTest::mouseClick(close, Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
    }

    void escapeAndTheBarrierClose_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("escape") << true;
        QTest::newRow("click beside the card") << false;
    }
    void escapeAndTheBarrierClose() {
        QFETCH(bool, escape);
        Fixture f;
        QVERIFY(f.signedIn);
        NotificationCenterDialog* dialog = f.open();
        // There may be no focus widget at all, for instance when the platform did not activate the
        // window. If there is one, it must be inside the dialog.
        QVERIFY(dialog->isAncestorOf(QApplication::focusWidget()) || !QApplication::focusWidget());
        // The point (5, 5) is in the corner of the dialog, which fills the host, and so lies on
        // the barrier and not on the card.
        if (escape)
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!dialog->isVisible());
    }

    void listsTheInbox() {
        Fixture f;
        QVERIFY(f.signedIn);
        NotificationCenterDialog* dialog = f.open();
        // The reply can come in only through the event loop, which first runs in the QTRY_COMPARE
        // below, so Loading is still there to be seen.
        QCOMPARE(dialog->content(), NotificationCenterDialog::Content::Loading);
        QVERIFY(dialog->findChild<QWidget*>("notificationsProgress")->isVisible());
        QTRY_COMPARE(dialog->content(), NotificationCenterDialog::Content::List);
        QCOMPARE(dialog->shownIds(), (QStringList{"n-1001", "n-1002", "n-1003", "n-1004"}));

        QWidget* urgent = f.row("n-1001");
        QVERIFY(urgent->findChild<QLabel*>("notificationIcon")->property("urgent").toBool());
        QVERIFY(
            !f.row("n-1002")->findChild<QLabel*>("notificationIcon")->property("urgent").toBool());
        auto* title = urgent->findChild<QLabel*>("notificationTitle");
        QCOMPARE(title->text(), QStringLiteral("Low stock: USB-C Charging Cable"));
        QCOMPARE(title->textFormat(), Qt::PlainText);
        QCOMPARE(title->font().weight(), QFont::Bold); // unread
        QCOMPARE(f.row("n-1003")->findChild<QLabel*>("notificationTitle")->font().weight(),
                 QFont::Medium); // read
        // Without parameters: the title from the code and the standard message.
        QWidget* plain = f.row("n-1004");
        QCOMPARE(plain->findChild<QLabel*>("notificationTitle")->text(),
                 QStringLiteral("Workspace Maintenance_scheduled"));
        // Just the beginning is compared, because the time follows the line break;
        // serviceTextsArePlainText checks a whole detail text.
        QVERIFY(plain->findChild<QLabel*>("notificationDetail")
                    ->text()
                    .startsWith(CoreNotification::fallbackMessage + "\n"));
        for (const QString& id : dialog->shownIds())
            QCOMPARE(f.row(id)->findChild<QToolButton*>("dismissNotification:" + id)->toolTip(),
                     QStringLiteral("Dismiss"));
    }

    void serviceTextsArePlainText() {
        Fixture f;
        QVERIFY(f.signedIn);
        // Drops the seeded entries before the dialog fetches, leaving m-1 as the one row.
        f.s.server.state().workspace()["notifications"] = standin::Json::array();
        standin::addNotification(f.s.server, "demo@kiv.test",
                                 entry("m-1", {{"title", "<b>Bold</b> <a href='x'>link</a>"},
                                               {"message", "<img src='x'>&amp;"}}));
        NotificationCenterDialog* dialog = f.open();
        QTRY_COMPARE(dialog->content(), NotificationCenterDialog::Content::List);
        auto* title = f.row("m-1")->findChild<QLabel*>("notificationTitle");
        auto* detail = f.row("m-1")->findChild<QLabel*>("notificationDetail");
        QCOMPARE(title->text(), QStringLiteral("<b>Bold</b> <a href='x'>link</a>"));
        // text() returns the raw string whatever the format, so this is the check that markup is
        // not rendered. A label left on automatic detection would treat this title as rich text.
        QCOMPARE(title->textFormat(), Qt::PlainText);
        QCOMPARE(detail->text(), QStringLiteral("<img src='x'>&amp;\n2026-02-01 04:35"));
        QCOMPARE(detail->textFormat(), Qt::PlainText);
    }

    void emptyAndFailed() {
        Fixture f;
        QVERIFY(f.signedIn);
        f.s.server.route("GET", inboxPath, [](const StandInRequest&) {
            return StandInReply::json(standin::Json::array());
        });
        NotificationCenterDialog* dialog = f.open();
        QTRY_COMPARE(dialog->content(), NotificationCenterDialog::Content::Empty);
        QCOMPARE(f.message(), QStringLiteral("You are all caught up."));

        // The fault has to win over the route set above, which would go on answering with an empty
        // list.
        f.s.server.addFault("GET", inboxPath,
                            StandInFault::status(503, standin::errorBody("DOWN", "<b>Down</b>.")));
        // Setting the session again, though its value is the same, makes the inbox load from the
        // start: the content falls back to Loading, unlike the reload after an action, which keeps
        // the list on show.
        apiSessionProvider.set(f.s.container, *f.s.container.read(apiSessionProvider));
        QCOMPARE(dialog->content(), NotificationCenterDialog::Content::Loading);
        QTRY_COMPARE(dialog->content(), NotificationCenterDialog::Content::Error);
        // The fixed sentence comes first, then the service's own message on a new line with its
        // tags left as text.
        QCOMPARE(f.message(), QStringLiteral("Unable to load notifications.\n<b>Down</b>."));
        QCOMPARE(dialog->findChild<QLabel*>("notificationsMessage")->textFormat(), Qt::PlainText);
    }

    void clickMarksAnUnreadEntryRead() {
        Fixture f;
        QVERIFY(f.signedIn);
        NotificationCenterDialog* dialog = f.open();
        QTRY_COMPARE(dialog->content(), NotificationCenterDialog::Content::List);
        // Later checks compare with this count, so fetches made while signing in or opening do not
        // matter.
        const int fetches = inboxFetches(f.s);
        // Added after the first load, so it slows the reload. The 150 ms keep that fetch under way
        // long enough for the isLoading() check below.
        f.s.server.addFault("GET", inboxPath, StandInFault::delay(150)); // the reload is slow

        // Clicked first, so that a request from this row would go out before the one awaited next;
        // the zero count below relies on that order.
        QTest::mouseClick(f.row("n-1003"), Qt::LeftButton); // already read: nothing
        QTest::mouseClick(f.row("n-1001"), Qt::LeftButton);
        QTRY_COMPARE(f.posts("/api/v1/notifications/n-1001/read"), 1);
        QCOMPARE(f.posts("/api/v1/notifications/n-1003/read"), 0);
        // The list stays on show while the inbox is fetched again at once.
        QTRY_COMPARE(inboxFetches(f.s), fetches + 1);
        QVERIFY(f.s.container.read(notificationInboxProvider).isLoading());
        QCOMPARE(dialog->content(), NotificationCenterDialog::Content::List);
        // The row still shows the old state until the reload is done, so the weight can be
        // compared only after this.
        QTRY_VERIFY(!f.s.container.read(notificationInboxProvider).isLoading());
        QCOMPARE(f.row("n-1001")->findChild<QLabel*>("notificationTitle")->font().weight(),
                 QFont::Medium);
        // A poll left over from before the reload would make this 2.
        QCOMPARE(f.clock.pending(), 1); // polling starts anew
    }

    void dismissRemovesTheEntry() {
        Fixture f;
        QVERIFY(f.signedIn);
        NotificationCenterDialog* dialog = f.open();
        QTRY_COMPARE(dialog->content(), NotificationCenterDialog::Content::List);
        QTest::mouseClick(f.row("n-1002")->findChild<QToolButton*>("dismissNotification:n-1002"),
                          Qt::LeftButton);
        QTRY_COMPARE(dialog->shownIds(), (QStringList{"n-1001", "n-1003", "n-1004"}));
        QCOMPARE(f.posts("/api/v1/notifications/n-1002/dismiss"), 1);
        // The button sits inside the row, and its click must not also count as one on the row,
        // which sends a read request for an unread entry.
        QCOMPARE(f.posts("/api/v1/notifications/n-1002/read"), 0);
    }

    void failedActionChangesNothing() {
        Fixture f;
        QVERIFY(f.signedIn);
        NotificationCenterDialog* dialog = f.open();
        QTRY_COMPARE(dialog->content(), NotificationCenterDialog::Content::List);
        const int fetches = inboxFetches(f.s);
        f.s.server.addFault("POST", "/api/v1/notifications/:id/dismiss",
                            StandInFault::status(500, standin::errorBody("X", "Broken.")));
        // Calls act() directly instead of clicking, because its task can be waited for. After a
        // click, the checks below could pass before the failure had even arrived.
        runToEnd(dialog->act(
            [](const NotificationService& s) { return s.dismiss(QStringLiteral("n-1002")); }));
        QCOMPARE(inboxFetches(f.s), fetches);
        QVERIFY(!f.s.container.read(notificationInboxProvider).isLoading());
        QCOMPARE(dialog->shownIds(), (QStringList{"n-1001", "n-1002", "n-1003", "n-1004"}));
        QCOMPARE(f.clock.pending(), 1); // the polling goes on as before
    }

    void actionAfterClosingStillReloads() {
        Fixture f;
        QVERIFY(f.signedIn);
        NotificationCenterDialog* dialog = f.open();
        QTRY_COMPARE(dialog->content(), NotificationCenterDialog::Content::List);
        const int fetches = inboxFetches(f.s);
        // The reply has to be still outstanding when the dialog is deleted below.
        f.s.server.addFault("POST", "/api/v1/notifications/:id/read", StandInFault::delay(100));
        dialog->act(
            [](const NotificationService& s) { return s.markRead(QStringLiteral("n-1002")); });
        // Deletes the dialog instead of closing it, so the rest of act() runs without one and the
        // reload must not depend on its members. The host forgets a deleted child, so the fixture
        // does not delete it again.
        delete f.dialog.data();
        QTRY_COMPARE(inboxFetches(f.s), fetches + 1);
    }
};

QTEST_MAIN(TestNotificationCenterDialog)

#include "TestNotificationCenterDialog.moc"
