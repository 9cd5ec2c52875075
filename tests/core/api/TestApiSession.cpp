/*
 * Checks how a changed copy of an ApiSession is made and how the session provider reports
 * replacements. The copy rows apply a Changes value to one fixed session and compare the result
 * with a session edited by hand, covering kept fields, replaced fields and the flag that clears
 * the offline grant. A separate test counts the provider's change signals, which must come even
 * when the new value equals the old one.
 */
#include "core/api/ApiSession.h"

#include <QSignalSpy>
#include <QTest>

using namespace kiv;

namespace {

// The two expiries are 3,600 seconds apart, so a row that should replace the expiry cannot pass
// with the old one still in place.
const QDateTime oldExpiry = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
const QDateTime newExpiry = QDateTime::fromSecsSinceEpoch(1'800'003'600, Qt::UTC);

// Both the rows and the test function call this, so the expected sessions and the copied one start
// from equal values. All fields are filled, which makes a field lost in copying show up as a
// difference.
ApiSession withStoreAndGrant() {
    return {.accessToken = "token",
            .userId = "user",
            .tenantId = "tenant",
            .companyId = "company-1",
            .storeId = "store-1",
            .deviceId = "host",
            .offlineAuthorization = "grant-1",
            .offlineAuthorizationExpiresAt = oldExpiry};
}

} // namespace

// Both types serve as QTest columns and must be registered for QVariant before addColumn and
// QFETCH use them.
Q_DECLARE_METATYPE(ApiSession::Changes)
Q_DECLARE_METATYPE(ApiSession)

class TestApiSession : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void copyWith_data() {
        QTest::addColumn<ApiSession::Changes>("changes");
        QTest::addColumn<ApiSession>("expected");
        const ApiSession base = withStoreAndGrant();

        // An empty Changes means "keep", not "reset": fields that are not given leave the
        // session's values alone.
        QTest::newRow("nothing given keeps everything") << ApiSession::Changes{} << base;

        ApiSession store = base;
        store.companyId = "company-2";
        store.storeId = "store-2";
        QTest::newRow("new company and store")
            << ApiSession::Changes{.companyId = "company-2", .storeId = "store-2"} << store;

        // The company is not derived from the store. A caller that moves to a store of another
        // company has to pass both ids, or the old company-1 stays beside store-2.
        ApiSession storeOnly = base;
        storeOnly.storeId = "store-2";
        QTest::newRow("without company keeps the company")
            << ApiSession::Changes{.storeId = "store-2"} << storeOnly;

        ApiSession grant = base;
        grant.offlineAuthorization = "grant-2";
        grant.offlineAuthorizationExpiresAt = newExpiry;
        QTest::newRow("new grant")
            << ApiSession::Changes{.offlineAuthorization = "grant-2",
                                   .offlineAuthorizationExpiresAt = newExpiry}
            << grant;

        // Grant and expiry are cleared as a pair, and the flag beats new values passed in the same
        // call, so the result does not depend on which field is looked at first.
        ApiSession cleared = base;
        cleared.offlineAuthorization.reset();
        cleared.offlineAuthorizationExpiresAt.reset();
        QTest::newRow("clear wins over a new grant")
            << ApiSession::Changes{.offlineAuthorization = "grant-2",
                                   .offlineAuthorizationExpiresAt = newExpiry,
                                   .clearOfflineAuthorization = true}
            << cleared;

        // Continues from the cleared session, because a grant belongs to the store it was issued
        // for and must not follow the session into another one.
        ApiSession switched = cleared;
        switched.companyId = "company-2";
        switched.storeId = "store-2";
        QTest::newRow("store switch drops the grant")
            << ApiSession::Changes{.companyId = "company-2",
                                   .storeId = "store-2",
                                   .clearOfflineAuthorization = true}
            << switched;
    }

    // Compares field by field, so a failure points to the field that differs. A field added to
    // ApiSession needs its own line here to be covered.
    void copyWith() {
        QFETCH(ApiSession::Changes, changes);
        QFETCH(ApiSession, expected);
        const ApiSession copy = withStoreAndGrant().copyWith(changes);
        QCOMPARE(copy.accessToken, expected.accessToken);
        QCOMPARE(copy.userId, expected.userId);
        QCOMPARE(copy.tenantId, expected.tenantId);
        QCOMPARE(copy.deviceId, expected.deviceId);
        QCOMPARE(copy.companyId, expected.companyId);
        QCOMPARE(copy.storeId, expected.storeId);
        QCOMPARE(copy.offlineAuthorization, expected.offlineAuthorization);
        QCOMPARE(copy.offlineAuthorizationExpiresAt, expected.offlineAuthorizationExpiresAt);
    }

    // Four calls of set must give four signals: a new session, an equal copy of it, null, and null
    // again. If the provider skipped equal values, the second and fourth calls would be silent and
    // the count would be 2.
    void everyReplacementIsAChange() {
        state::ProviderContainer container;
        QVERIFY(!container.read(apiSessionProvider));
        // The spy is attached after the first read, so it counts only the replacements made below.
        QSignalSpy changed(&container.element(apiSessionProvider),
                           &state::ProviderElementBase::changed);
        const ApiSession session = withStoreAndGrant();
        apiSessionProvider.set(container, session);
        apiSessionProvider.set(container, session.copyWith({}));
        apiSessionProvider.set(container, std::nullopt);
        apiSessionProvider.set(container, std::nullopt);
        QCOMPARE(changed.count(), 4);
    }
};

QTEST_GUILESS_MAIN(TestApiSession)
#include "TestApiSession.moc"
