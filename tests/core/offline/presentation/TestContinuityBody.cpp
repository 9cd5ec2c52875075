/*
 * Checks the body that puts a continuity strip above a page, in two ways. Banner swaps the
 * notifier for a scripted one, so that a case can show any state and read the strip's title,
 * colour, icon and button. The cases further down use the real notifier with the fixture's server
 * and click "Retry" to follow a replay from the button to the request. In both, the session comes
 * first: without one the strip stays hidden and the body creates no continuity.
 */
#include "ContinuityTestSupport.h"

#include "core/offline/presentation/ContinuityBody.h"
#include "core/theme/AppTheme.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <ctime>

using namespace kiv;
using namespace kiv::testing;

namespace {

// A continuity notifier whose state the test sets; it never starts up by itself.
class ScriptedContinuity : public ContinuityNotifier {
public:
    using ContinuityNotifier::ContinuityNotifier;
    void onAttached() override {}
    void show(ContinuityState next) { setState(std::move(next)); }
};

// The sequence number also forms the id and the idempotency key, so commands with different
// numbers never share either.
OfflineCommand commandIn(const QString& state, qint64 sequence) {
    OfflineCommand command;
    command.commandId = QStringLiteral("c-%1").arg(sequence);
    command.idempotencyKey = QStringLiteral("offline:c-%1").arg(sequence);
    command.commandType = QStringLiteral("adjustment_draft");
    command.resourceType = QStringLiteral("inventory_balance");
    command.sequenceNumber = sequence;
    command.lastKnownVersion = 1;
    command.occurredAt = QDateTime::currentDateTimeUtc();
    command.state = state;
    return command;
}

// Numbering runs on through the groups, and the conflicts alternate between the two states that
// need attention. For example, commands(3, 2, 1) gives pending 1 to 3, conflict 4, rejected 5 and
// applied 6.
QList<OfflineCommand> commands(int pending, int conflicts, int applied = 0) {
    QList<OfflineCommand> out;
    qint64 sequence = 0;
    for (int i = 0; i < pending; ++i)
        out.append(commandIn(QStringLiteral("pending"), ++sequence));
    for (int i = 0; i < conflicts; ++i)
        out.append(
            commandIn(i % 2 ? QStringLiteral("rejected") : QStringLiteral("conflict"), ++sequence));
    for (int i = 0; i < applied; ++i)
        out.append(commandIn(QStringLiteral("applied"), ++sequence));
    return out;
}

ApiSession fakeSession() {
    // Designated initializers have to follow the order in which ApiSession declares its members.
    // The expiry is set from the current time, so the authorization is still valid whenever the
    // test runs.
    return {.accessToken = "token",
            .userId = "user-1",
            .tenantId = "tenant-1",
            .companyId = QStringLiteral("company-1"),
            .storeId = QStringLiteral("store-1"),
            .deviceId = "host-1",
            .offlineAuthorization = QStringLiteral("grant"),
            .offlineAuthorizationExpiresAt = QDateTime::currentDateTimeUtc().addSecs(3600)};
}

// A container whose continuity is scripted, a page and the body around it.
struct Banner {
    Banner() {
        // The override has to be in place before a session is set, because from then on the body
        // creates continuity and would get the real notifier.
        fixture.container.overrideWith(continuityProvider, [](state::Ref& ref) {
            return std::unique_ptr<ContinuityNotifier>(new ScriptedContinuity(ref));
        });
        page = new QLabel(QStringLiteral("Page"));
        page->setObjectName(QStringLiteral("page"));
        body = std::make_unique<ContinuityBody>(fixture.container, page);
        body->resize(900, 500);
        body->show();
    }

    ScriptedContinuity& continuity() {
        // The cast holds only because the override above makes every notifier in this container a
        // ScriptedContinuity.
        return static_cast<ScriptedContinuity&>(continuityProvider.notifier(fixture.container));
    }
    QWidget* strip() const { return body->findChild<QWidget*>(QStringLiteral("continuityStrip")); }
    QLabel* label(const char* name) const {
        return body->findChild<QLabel*>(QString::fromLatin1(name));
    }
    QPushButton* retry() const {
        return body->findChild<QPushButton*>(QStringLiteral("continuityRetry"));
    }
    QColor stripColor() const {
        // Pending layout and paint events are handled first so that the picture shows the latest
        // state. The pixel near the corner lies clear of the icon and the text and gives the
        // background colour.
        QApplication::processEvents();
        return strip()->grab().toImage().pixelColor(2, 2);
    }

    // Declared before the body and therefore destroyed after it, since the body is built on this
    // fixture's container.
    ContinuityFixture fixture;
    // Not owned here: the body deletes the page once another one replaces it, and the pointer must
    // not be used after that.
    QLabel* page = nullptr;
    std::unique_ptr<ContinuityBody> body;
};

const QColor amber(0xFF, 0x8F, 0x00);
const QColor red(0xF4, 0x43, 0x36);
const QColor orange(0xFF, 0x98, 0x00);

} // namespace

// Lets the status pass through QTest's data table and QFETCH. The macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(ContinuityStatus)

class TestContinuityBody : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        // One hour east of UTC, so that local times in the subtitle are known.
        qputenv("TZ", "KIV-1");
        // POSIX counts the offset in TZ westward, so "-1" means one hour ahead of UTC. The C
        // library takes up the changed variable when tzset is called.
        tzset();
        initWidgetResources();
    }

    void signedOutShowsThePageAlone() {
        Banner banner;
        QVERIFY(banner.page->isVisible());
        QVERIFY(!banner.strip()->isVisible());
        // Building and showing the body without a session must not create the notifier.
        QVERIFY(!banner.fixture.container.contains(continuityProvider));

        apiSessionProvider.set(banner.fixture.container, fakeSession());
        banner.continuity().show({ContinuityStatus::offline, commands(2, 0), std::nullopt});
        QVERIFY(banner.strip()->isVisible());
        // Signing out hides the strip although the last state shown was offline with two commands
        // pending.
        apiSessionProvider.set(banner.fixture.container, std::nullopt);
        QVERIFY(!banner.strip()->isVisible());
        QVERIFY(banner.page->isVisible());
    }

    void strip_data() {
        QTest::addColumn<ContinuityStatus>("status");
        QTest::addColumn<int>("pending");
        QTest::addColumn<int>("conflicts");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("icon");

        using S = ContinuityStatus;
        const QString pendingTitle = QStringLiteral("Offline or stale data — %1 commands pending");
        QTest::newRow("online, nothing pending")
            << S::online << 0 << 0 << false << "" << QColor() << "";
        // Being online hides the strip only when nothing is pending; queued commands keep it
        // visible under the offline title.
        QTest::newRow("online with two pending (loaded, then fetched)")
            << S::online << 2 << 0 << true << pendingTitle.arg(2) << amber << "cloud-off";
        QTest::newRow("offline with none pending")
            << S::offline << 0 << 0 << true << pendingTitle.arg(0) << amber << "cloud-off";
        QTest::newRow("one pending still says commands")
            << S::stale << 1 << 0 << true << pendingTitle.arg(1) << amber << "cloud-off";
        QTest::newRow("syncing") << S::syncing << 4 << 0 << true
                                 << "Synchronizing 4 queued commands…" << amber << "cloud-off";
        // The title counts the two commands needing attention, one in conflict and one rejected,
        // and leaves out the three that are pending.
        QTest::newRow("conflict with three pending")
            << S::conflict << 3 << 2 << true << "2 offline commands require attention" << red
            << "cloud-off";
        QTest::newRow("read-only")
            << S::readOnly << 0 << 0 << true
            << "Offline authorization expired — cached read-only mode" << orange << "lock-clock";
    }

    void strip() {
        QFETCH(ContinuityStatus, status);
        QFETCH(int, pending);
        QFETCH(int, conflicts);
        QFETCH(bool, shown);
        QFETCH(QString, title);
        QFETCH(QColor, color);
        QFETCH(QString, icon);
        Banner banner;
        apiSessionProvider.set(banner.fixture.container, fakeSession());
        // One applied command is added to each row. It must count neither as pending nor as a
        // conflict, and in the first row it must not bring up the strip.
        banner.continuity().show({status, commands(pending, conflicts, 1), std::nullopt});

        QCOMPARE(banner.strip()->isVisible(), shown);
        QVERIFY(banner.page->isVisible());
        if (!shown)
            return;
        QCOMPARE(banner.label("continuityTitle")->text(), title);
        QCOMPARE(banner.stripColor(), color);
        QCOMPARE(banner.label("continuityIcon")->property("iconName").toString(), icon);
        QVERIFY(!banner.label("continuityIcon")->pixmap().isNull());
        // The button depends on pending commands and not on the status: the conflict row with
        // three pending has it, the read-only row with none does not.
        QCOMPARE(banner.retry()->isVisible(), pending > 0);
        QCOMPARE(banner.retry()->text(), QStringLiteral("Retry"));
        QVERIFY(!banner.label("continuitySubtitle")->isVisible());
        // QRect::bottom is the last row inside the rectangle, so a strip directly above the page
        // ends one below the page's top value and the comparison is strict.
        QVERIFY(banner.strip()->geometry().bottom() < banner.page->geometry().top());
    }

    void subtitleInLocalTime() {
        Banner banner;
        apiSessionProvider.set(banner.fixture.container, fakeSession());
        // One hour ahead, 23:05:09.007 on 31 January becomes 00:05:09.007 on 1 February. The case
        // thus covers the change of day and month, and the padding of 7 milliseconds to three
        // digits.
        const QDateTime synced(QDate(2026, 1, 31), QTime(23, 5, 9, 7), Qt::UTC);
        banner.continuity().show({ContinuityStatus::stale, commands(1, 0), synced});
        QVERIFY(banner.label("continuitySubtitle")->isVisible());
        QCOMPARE(banner.label("continuitySubtitle")->text(),
                 QStringLiteral("Last synchronized 2026-02-01 00:05:09.007"));
    }

    void followsEveryChange() {
        Banner banner;
        apiSessionProvider.set(banner.fixture.container, fakeSession());
        banner.continuity().show({ContinuityStatus::syncing, commands(2, 0), std::nullopt});
        QCOMPARE(banner.stripColor(), amber);
        banner.continuity().show({ContinuityStatus::conflict, commands(0, 1), std::nullopt});
        QCOMPARE(banner.stripColor(), red);
        QVERIFY(!banner.retry()->isVisible());
        // The rejected or conflicting command is still in the list, but the strip goes by the
        // status: online with nothing pending hides it.
        banner.continuity().show({ContinuityStatus::online, commands(0, 1), std::nullopt});
        QVERIFY(!banner.strip()->isVisible());
    }

    // The banner is what starts continuity once a session exists.
    void firstSessionStartsContinuity() {
        ContinuityFixture f;
        QVERIFY(f.started);
        // The body is built before signing in, so it has to react to the session's arrival and not
        // just look for one at construction.
        ContinuityBody body(f.container, new QLabel);
        QVERIFY(!f.container.contains(continuityProvider));
        f.signIn();
        QVERIFY(f.container.contains(continuityProvider));
        runToEnd(f.continuity().whenStarted());
        QCOMPARE(f.requestsTo(ContinuityNotifier::snapshotPath).size(), 1);
    }

    void retryReplays() {
        ContinuityFixture f;
        QVERIFY(f.started);
        f.signIn();
        ContinuityBody body(f.container, new QLabel);
        body.show();
        // Start-up has to finish first, so that the replay counted below comes from the click.
        runToEnd(f.continuity().whenStarted());
        f.capture("r1");
        auto* retry = body.findChild<QPushButton*>(QStringLiteral("continuityRetry"));
        QVERIFY(retry->isVisible());
        QTest::mouseClick(retry, Qt::LeftButton);
        // The click returns before the server has answered, so the outcome is awaited. One click
        // must lead to exactly one replay request, and with nothing left pending the strip
        // disappears.
        QTRY_COMPARE(statesOf(f.state()), QStringList{"r1=applied"});
        QCOMPARE(f.replayRequests(), 1);
        QTRY_VERIFY(!body.findChild<QWidget*>(QStringLiteral("continuityStrip"))->isVisible());
    }

    // With an expired authorization "Retry" sends nothing and the status stays read-only.
    void retryWithExpiredAuthorizationSendsNothing() {
        ContinuityFixture f;
        QVERIFY(f.started);
        f.signIn();
        ContinuityBody body(f.container, new QLabel);
        body.show();
        runToEnd(f.continuity().whenStarted());
        f.capture("r1");
        f.setGrantExpiry(f.container, QDateTime::currentDateTimeUtc().addSecs(-1));
        // Drops the requests made during start-up; whatever is listed at the end was sent after
        // this point.
        f.server.clearRequests();
        QTest::mouseClick(body.findChild<QPushButton*>(QStringLiteral("continuityRetry")),
                          Qt::LeftButton);
        // Checked without waiting: the expired authorization is noticed while the click is being
        // handled.
        QCOMPARE(continuityStatusName(f.state().status), QStringLiteral("readOnly"));
        QCOMPARE(body.findChild<QLabel*>(QStringLiteral("continuityTitle"))->text(),
                 QStringLiteral("Offline authorization expired — cached read-only mode"));
        QCOMPARE(body.findChild<QLabel*>(QStringLiteral("continuityIcon"))->property("iconName"),
                 QVariant(QStringLiteral("lock-clock")));
        // Gives the event loop time to send a request that was merely queued, which an immediate
        // check would miss.
        QTest::qWait(50);
        QVERIFY(f.server.requests().isEmpty());
    }

    void replacingThePage() {
        Banner banner;
        auto* next = new QLabel(QStringLiteral("Next"));
        banner.body->setPage(next);
        QCOMPARE(banner.body->page(), next);
        // The guard is created after setPage, so it relies on the old page being deleted later
        // from the event loop. QTRY_VERIFY runs that loop until the guard turns null.
        QPointer<QLabel> previous(banner.page);
        QTRY_VERIFY(!previous);
    }
};

// Widgets need a QApplication, which this macro creates and the guiless one does not.
QTEST_MAIN(TestContinuityBody)
#include "TestContinuityBody.moc"
