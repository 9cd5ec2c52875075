#include "../widgets/DropDownTestSupport.h"
#include "ShellTestSupport.h"

#include "core/api/StoreSelection.h"
#include "core/shell/StoreScopeSwitcher.h"

#include <QSignalSpy>
#include <QTest>

using namespace kiv;
using namespace kiv::testing;

namespace {

// The fields are id, company, name and code. The second store differs in two ways the tests use:
// it belongs to another company and it has no code, so its label is the bare name.
const StoreScope central{"store-a", "company-a", "Central", "CEN"};
const StoreScope north{"store-b", "company-b", "North", ""};
const StoreScope harbour{"store-c", "company-a", "Harbour", "HAR"};

// Only the store varies. The company stays company-a even for a store of company-b, and no offline
// authorization is set, so tests that look at either go through a real login instead.
ApiSession sessionIn(const QString& storeId) {
    return {.accessToken = "token-1",
            .userId = "user-1",
            .tenantId = "tenant-1",
            .companyId = "company-a",
            .storeId = storeId,
            .deviceId = "host-1"};
}

// Keeps the order of the box, so comparing the result checks the order of the stores as well as
// their labels.
QStringList labelsOf(const QComboBox& box) {
    QStringList labels;
    for (int i = 0; i < box.count(); ++i)
        labels << box.itemText(i);
    return labels;
}

// A switcher inside a shown parent.
struct SwitcherFixture {
    // The host is the switcher's parent and deletes it. The container is only borrowed and has to
    // outlive the fixture.
    explicit SwitcherFixture(state::ProviderContainer& container)
        : switcher(new StoreScopeSwitcher(container, &host)) {
        host.resize(300, 60);
        host.show();
    }
    // Declared before the switcher because members are initialised in this order, and the
    // switcher's initialiser already takes the address of a finished host.
    QWidget host;
    StoreScopeSwitcher* switcher;
};

} // namespace

class TestStoreScopeSwitcher : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rows vary the number of choices and the theme. The last one combines a long list with
    // long names, so both the height and the width of the open list are put to the test.
    void openListShowsEveryStore_data() {
        QTest::addColumn<int>("stores");
        QTest::addColumn<bool>("dark");
        QTest::newRow("two stores, light") << 2 << false;
        QTest::newRow("two stores, dark") << 2 << true;
        QTest::newRow("three stores") << 3 << false;
        QTest::newRow("more than fit, long names") << 14 << false;
    }
    void openListShowsEveryStore() {
        QFETCH(int, stores);
        QFETCH(bool, dark);
        InstalledTheme theme(dark ? ThemeMode::Dark : ThemeMode::Light);
        state::ProviderContainer container;
        // The list starts with three stores and is then brought to the wanted size. For 14, the
        // loop runs from 3 to 13 and adds eleven; for 2, it adds none and the cut below drops the
        // third.
        QList<StoreScope> list{central, north, harbour};
        for (int i = 3; i < stores; ++i)
            list.append({QStringLiteral("store-%1").arg(i), "company-a",
                         QStringLiteral("Distribution Centre Number %1").arg(i),
                         QStringLiteral("DC%1").arg(i)});
        list = list.mid(0, stores);
        availableStoreScopesProvider.set(container, list);
        apiSessionProvider.set(container, sessionIn(list.first().id));
        SwitcherFixture f(container);
        // The list is opened from this window, so the window has to be on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&f.host));
        verifyOpenListShowsItsChoices(f.switcher);
    }

    // The code follows the name in parentheses, and an empty code leaves the parentheses out too.
    // In the last row the angle brackets must come through unchanged, neither escaped nor
    // stripped.
    void labels_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("label");
        QTest::newRow("with code") << "Main"
                                   << "M1"
                                   << "Main (M1)";
        QTest::newRow("without code") << "Main"
                                      << ""
                                      << "Main";
        QTest::newRow("unnamed") << "Unnamed store"
                                 << "X"
                                 << "Unnamed store (X)";
        QTest::newRow("markup stays text") << "<b>Main</b>"
                                           << ""
                                           << "<b>Main</b>";
    }

    // labelFor is called on the class, so the label rule is checked without a widget or a
    // container.
    void labels() {
        QFETCH(QString, name);
        QFETCH(QString, code);
        QFETCH(QString, label);
        QCOMPARE(StoreScopeSwitcher::labelFor({"id", "company", name, code}), label);
    }

    // With no store the switcher is hidden. A single store is shown but disabled, since there is
    // nothing to choose, and from two on it is enabled and its icon changes to match.
    void storesInOrder_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("icon");
        QTest::newRow("none") << 0 << false << false << "store";
        QTest::newRow("one") << 1 << true << false << "store";
        QTest::newRow("two") << 2 << true << true << "unfold-more";
        QTest::newRow("three") << 3 << true << true << "unfold-more";
    }

    void storesInOrder() {
        QFETCH(int, count);
        QFETCH(bool, visible);
        QFETCH(bool, enabled);
        QFETCH(QString, icon);
        state::ProviderContainer container;
        // The stores and the expected labels below are cut to the same first entries. A count of 0
        // gives an empty list on both sides.
        availableStoreScopesProvider.set(container,
                                         QList<StoreScope>{central, north, harbour}.first(count));
        apiSessionProvider.set(container, sessionIn(central.id));
        SwitcherFixture f(container);
        QCOMPARE(f.switcher->isVisible(), visible);
        QCOMPARE(f.switcher->isEnabled(), enabled);
        QCOMPARE(f.switcher->shownIcon(), icon);
        QCOMPARE(labelsOf(*f.switcher),
                 QStringList({"Central (CEN)", "North", "Harbour (HAR)"}).first(count));
        // A combo box without items reports -1 as its current index.
        QCOMPARE(f.switcher->currentIndex(), count > 0 ? 0 : -1);
        if (visible) {
            QCOMPARE(f.switcher->height(), 40);
            QVERIFY(f.switcher->width() >= 170 && f.switcher->width() <= 230);
        }
    }

    // The session is on the third store, so a switcher that simply showed the first entry would
    // fail here.
    void marksTheSessionsStore() {
        state::ProviderContainer container;
        availableStoreScopesProvider.set(container, {central, north, harbour});
        apiSessionProvider.set(container, sessionIn(harbour.id));
        SwitcherFixture f(container);
        QCOMPARE(f.switcher->currentText(), QStringLiteral("Harbour (HAR)"));

        // A store the list does not hold: the first is shown, and the session stays.
        QSignalSpy changed(&container.element(apiSessionProvider),
                           &state::ProviderElementBase::changed);
        // This set accounts for the one change counted below. A second would mean that the
        // switcher had written the store it falls back to into the session.
        apiSessionProvider.set(container, sessionIn("store-gone"));
        QCOMPARE(f.switcher->currentIndex(), 0);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(container.read(apiSessionProvider)->storeId, std::optional<QString>("store-gone"));

        // Signed out: the first of whatever list remains.
        apiSessionProvider.set(container, std::nullopt);
        QCOMPARE(f.switcher->currentIndex(), 0);
    }

    // The box is moved by hand to an index that disagrees with the session, which makes a rebuild
    // visible: it would put the index back to 0.
    void followsOnlyTheStoreOfTheSession() {
        state::ProviderContainer container;
        availableStoreScopesProvider.set(container, {central, north});
        apiSessionProvider.set(container, sessionIn(central.id));
        SwitcherFixture f(container);
        // setCurrentIndex does not emit activated, which Qt keeps for choices by the user, so this
        // asks for no switch.
        f.switcher->setCurrentIndex(1); // shown differently, as during an open popup
        // A new offline grant replaces the session without changing its store: no rebuild.
        apiSessionProvider.set(
            container,
            container.read(apiSessionProvider)->copyWith({.offlineAuthorization = "grant"}));
        QCOMPARE(f.switcher->currentIndex(), 1);
        // The session now agrees with what the box already shows. The set after it, back to the
        // first store, proves that the box still follows.
        apiSessionProvider.set(container, sessionIn(north.id));
        QCOMPARE(f.switcher->currentIndex(), 1);
        apiSessionProvider.set(container, sessionIn(central.id));
        QCOMPARE(f.switcher->currentIndex(), 0);
    }

    void pickOfTheCurrentStoreSendsNothing() {
        StandInFixture s;
        QVERIFY(s.started);
        availableStoreScopesProvider.set(s.container, {central, north});
        apiSessionProvider.set(s.container, sessionIn(central.id));
        SwitcherFixture f(s.container);
        QSignalSpy changed(&s.container.element(apiSessionProvider),
                           &state::ProviderElementBase::changed);
        // Qt emits activated even when the user picks the entry that is already current, so the
        // switcher has to recognise this case itself.
        Q_EMIT f.switcher->activated(0);
        // That nothing was sent can only be seen after giving a request time to arrive.
        QTest::qWait(50);
        QCOMPARE(changed.count(), 0);
        // This test never logs in, so the whole request log has to be empty, not just one path of
        // it.
        QVERIFY(s.server.requests().isEmpty());
    }

    // A switch has two steps. The store and company change, and the old grant goes, before the
    // emit returns; the new grant comes later with the service's answer.
    void switchRenewsTheOfflineAuthorization() {
        StandInFixture s;
        QVERIFY(s.started);
        ManualClock inbox;
        useClock(s.container, inbox);
        QVERIFY(runToEnd(authProvider.notifier(s.container)
                             .login(QStringLiteral("demo@kiv.test"), standInPassword)));
        SwitcherFixture f(s.container);
        // The demo account's active stores, in the service's order.
        QCOMPARE(labelsOf(*f.switcher), (QStringList{"Central Store (CEN)", "North Depot (NOR)"}));
        QCOMPARE(f.switcher->currentIndex(), 0);
        QVERIFY(f.switcher->isEnabled());
        // Each item carries its store's id as item data, which is what the session is compared
        // with.
        const QString northId = f.switcher->itemData(1).toString();
        // Copied out of the session, because the switch replaces the session and the old grant is
        // needed for comparison afterwards.
        const std::optional<QString> firstGrant =
            s.container.read(apiSessionProvider)->offlineAuthorization;
        QVERIFY(firstGrant);
        const QString grantPath = QStringLiteral("/api/v1/kiv/offline-authorization");
        // The login has already left a grant in the session, so requests are counted from here and
        // not from zero.
        const auto grantsBefore = s.requestsTo(grantPath).size();

        Q_EMIT f.switcher->activated(1);
        // Read before the event loop runs again, so no answer of the service can have been handled
        // yet.
        const ApiSession switched = *s.container.read(apiSessionProvider);
        QCOMPARE(switched.storeId, std::optional<QString>(northId));
        QCOMPARE(switched.companyId,
                 std::optional<QString>("b1000000-0000-4000-8000-000000000002"));
        QVERIFY(!switched.offlineAuthorization); // dropped until the new grant arrives
        QCOMPARE(f.switcher->currentIndex(), 1);

        // Runs the event loop until the answer has reached the session.
        QTRY_VERIFY(s.container.read(apiSessionProvider)->offlineAuthorization.has_value());
        QVERIFY(s.container.read(apiSessionProvider)->offlineAuthorization != firstGrant);
        const auto grants = s.requestsTo(grantPath);
        QCOMPARE(grants.size(), grantsBefore + 1);
        // The headers name the new store and its company, so the request was made for the switched
        // session and not for the one before it.
        QCOMPARE(grants.last().header("X-Store-Id"), northId.toUtf8());
        QCOMPARE(grants.last().header("X-Company-Id"),
                 QByteArray("b1000000-0000-4000-8000-000000000002"));
        QCOMPARE(f.switcher->currentIndex(), 1);
    }

    // A refused renewal must neither undo the switch nor end the sign-in. It only leaves the
    // session without a grant.
    void failedRenewalIsIgnored() {
        StandInFixture s;
        QVERIFY(s.started);
        ManualClock inbox;
        useClock(s.container, inbox);
        QVERIFY(runToEnd(authProvider.notifier(s.container)
                             .login(QStringLiteral("demo@kiv.test"), standInPassword)));
        SwitcherFixture f(s.container);
        const QString grantPath = QStringLiteral("/api/v1/kiv/offline-authorization");
        const auto grantsBefore = s.requestsTo(grantPath).size();
        // Added after the login, which needs a grant of its own to succeed as usual.
        s.server.addFault("POST", grantPath,
                          standin::StandInFault::status(503, standin::errorBody("DOWN", "Down.")));
        QSignalSpy changed(&s.container.element(apiSessionProvider),
                           &state::ProviderElementBase::changed);
        Q_EMIT f.switcher->activated(1);
        // This sees the request reach the service. The answer is still to come, hence the wait
        // that follows.
        QTRY_COMPARE(s.requestsTo(grantPath).size(), grantsBefore + 1);
        QTest::qWait(100);            // the refusal arrives and is dropped
        QCOMPARE(changed.count(), 1); // the store only
        const ApiSession& session = *s.container.read(apiSessionProvider);
        QVERIFY(!session.offlineAuthorization);
        QCOMPARE(session.storeId, std::optional<QString>(f.switcher->itemData(1).toString()));
        QCOMPARE(f.switcher->currentIndex(), 1);
        QVERIFY(s.container.read(authProvider).isAuthenticated);
    }
};

QTEST_MAIN(TestStoreScopeSwitcher)
#include "TestStoreScopeSwitcher.moc"
