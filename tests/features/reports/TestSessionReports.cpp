#include "ReportTestSupport.h"

#include "features/dashboard/data/DashboardMetricsProvider.h"
#include "features/reports/data/InventoryHealthProviders.h"
#include "features/reports/data/InventoryValuationProvider.h"
#include "features/reports/data/ReservationReportProvider.h"

#include <QTest>

using namespace kiv;
using namespace kiv::testing;

namespace {

// The company and store ids belong together, and the tests pass them as a pair, both when
// switching stores and when signing in anew.
const QString northCompanyId = QStringLiteral("b1000000-0000-4000-8000-000000000002");
const QString northStoreId = QStringLiteral("c1000000-0000-4000-8000-000000000003");

// Waits until the provider's current notifier has finished loading.
template <class P> void waitSettled(StandInFixture& f, const P& provider) {
    // The macro keeps the event loop running while it waits, which the network answers need. The
    // read inside it also starts the first load if nothing has read the provider yet.
    QTRY_VERIFY_WITH_TIMEOUT(!f.container.read(provider).isLoading, 15000);
}

// A store switch of the signed-in session: the same session in North Depot.
void switchToNorth(StandInFixture& f) {
    // Copies the current session and replaces just the two ids. A session must exist, since the
    // optional is dereferenced without a check.
    apiSessionProvider.set(f.container,
                           f.container.read(apiSessionProvider)
                               ->copyWith({.companyId = northCompanyId, .storeId = northStoreId}));
}

// Counted on the server side, because the provider's state alone would not show a second load that
// happened to bring the same list.
int requestCount(StandInFixture& f, const QString& path) {
    return int(f.requestsTo(path).size());
}

// A report list provider's whole life: loaded on first read, kept over a store switch,
// discarded at sign-out and loaded afresh in the next session, for the store then chosen.
template <class Line>
void verifyListLivesForTheSession(StandInFixture& f,
                                  const state::NotifierProvider<ReportListNotifier<Line>>& provider,
                                  const QString& path) {
    signInAs(f, demoAccount);
    // Signing in alone must not load anything. The read on the next line is what sends the first
    // request.
    QCOMPARE(requestCount(f, path), 0);
    QVERIFY(f.container.read(provider).isLoading);
    waitSettled(f, provider);
    const auto& central = f.container.read(provider);
    QVERIFY2(central.value && !central.value->isEmpty(), qPrintable(central.error.value_or("")));
    // The count is copied out, because the list it came from is discarded at the sign-out further
    // down, where the number is still needed.
    const qsizetype centralLines = central.value->size();
    QCOMPARE(requestCount(f, path), 1);

    switchToNorth(f);
    QVERIFY(!f.container.read(provider).isLoading);
    // Gives a request started by mistake time to reach the server. Checking the count at once
    // could pass before it arrived.
    QTest::qWait(50);
    QCOMPARE(requestCount(f, path), 1);
    QCOMPARE(f.container.read(provider).value->size(), centralLines);

    apiSessionProvider.set(f.container, std::nullopt);
    // The provider is dropped some time after the session ends, so this has to wait. It asks with
    // contains because a read would create the provider again.
    QTRY_VERIFY(!f.container.contains(provider));
    signInAs(f, demoAccount, northCompanyId, northStoreId);
    waitSettled(f, provider);
    QCOMPARE(requestCount(f, path), 2);
    const auto& north = f.container.read(provider);
    QVERIFY(north.value);
    QVERIFY(north.value->size() < centralLines);
}

} // namespace

class TestSessionReports : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void valuationLoadsOncePerSession() {
        StandInFixture f;
        QVERIFY(f.started);
        signInAs(f, demoAccount);
        // The first read returns at once in the loading state, and the list comes later while
        // waitSettled runs the event loop.
        QVERIFY(f.container.read(inventoryValuationProvider).isLoading);
        waitSettled(f, inventoryValuationProvider);
        const auto& loaded = f.container.read(inventoryValuationProvider);
        QVERIFY2(loaded.value && !loaded.value->isEmpty(), qPrintable(loaded.error.value_or("")));
        QCOMPARE(requestCount(f, inventoryValuationPath), 1);

        // A store switch keeps the list; so does reading it again.
        switchToNorth(f);
        QVERIFY(!f.container.read(inventoryValuationProvider).isLoading);
        QTest::qWait(50);
        QCOMPARE(requestCount(f, inventoryValuationPath), 1);

        // Signed out: discarded, and the next session's first read loads afresh.
        apiSessionProvider.set(f.container, std::nullopt);
        QTRY_VERIFY(!f.container.contains(inventoryValuationProvider));
        signInAs(f, demoAccount, northCompanyId, northStoreId);
        QVERIFY(f.container.read(inventoryValuationProvider).isLoading);
        waitSettled(f, inventoryValuationProvider);
        QCOMPARE(requestCount(f, inventoryValuationPath), 2);
        const auto& north = f.container.read(inventoryValuationProvider);
        QVERIFY(north.value);
        // The first store's lines include USD. Finding only EUR and unvalued lines here shows that
        // the fresh load used the new company.
        for (const InventoryValuationLine& line : *north.value)
            QVERIFY(line.functionalCurrencyCode == u"EUR" ||
                    line.functionalCurrencyCode == u"UNVALUED");
    }

    void reportListsLiveForTheSession_data() {
        QTest::addColumn<QString>("slug");
        // The reservations report is not among the healthslug names, so it is added as plain text
        // and handled by the last branch of the test.
        for (const QString& slug :
             {healthslug::stockAging, healthslug::expiry, healthslug::countVariances,
              healthslug::replenishment, healthslug::lotTrace, healthslug::serialTrace,
              QStringLiteral("reservations")})
            QTest::newRow(qPrintable(slug)) << slug;
    }
    void reportListsLiveForTheSession() {
        QFETCH(QString, slug);
        StandInFixture f;
        QVERIFY(f.started);
        const QString path = healthReportPath(slug);
        // The providers have different line types, so the table cannot carry them. It carries the
        // slug, and each branch instantiates the template for its own type. A slug added to the
        // table needs a branch here, or it would run the reservations case under its name.
        if (slug == healthslug::stockAging)
            verifyListLivesForTheSession(f, stockAgingProvider, path);
        else if (slug == healthslug::expiry)
            verifyListLivesForTheSession(f, expiryReportProvider, path);
        else if (slug == healthslug::countVariances)
            verifyListLivesForTheSession(f, countVarianceReportProvider, path);
        else if (slug == healthslug::replenishment)
            verifyListLivesForTheSession(f, replenishmentReportProvider, path);
        else if (slug == healthslug::lotTrace)
            verifyListLivesForTheSession(f, lotTraceReportProvider, path);
        else if (slug == healthslug::serialTrace)
            verifyListLivesForTheSession(f, serialTraceReportProvider, path);
        else
            verifyListLivesForTheSession(f, reservationReportProvider, reservationReportPath);
    }

    void unauthorizedAnswerEndsTheSession() {
        StandInFixture f;
        QVERIFY(f.started);
        signInAs(f, demoAccount);
        // The 401 is answered to an ordinary data request, not to a sign-in, so the session has to
        // end as a side effect of loading a report.
        f.server.addFault("GET", dashboardMetricsPath,
                          standin::StandInFault::status(
                              401, standin::errorBody("UNAUTHORIZED", "Sign in first.")));
        // Read only to start the load; the returned state is not needed.
        f.container.read(dashboardMetricsProvider);
        // Two steps follow in order: the session is cleared, and then the provider that depended
        // on it is discarded. Both happen later in the event loop, so both are waited for.
        QTRY_VERIFY(!f.container.read(apiSessionProvider).has_value());
        QTRY_VERIFY(!f.container.contains(dashboardMetricsProvider));
    }

    void retryLoadsAgainAndKeepsTheFailureMeanwhile() {
        StandInFixture f;
        QVERIFY(f.started);
        signInAs(f, demoAccount);
        f.server.addFault("GET", inventoryValuationPath,
                          standin::StandInFault::status(
                              503, standin::errorBody("DOWN", "Down for maintenance.")));
        // This wait contains the first read, so the load starts only after the 503 has been set
        // up.
        waitSettled(f, inventoryValuationProvider);
        QCOMPARE(f.container.read(inventoryValuationProvider).error,
                 std::optional<QString>(QStringLiteral("Down for maintenance.")));
        QVERIFY(!f.container.read(inventoryValuationProvider).value);

        // Holds the next answer back, so the checks below run while the second load is still under
        // way.
        f.server.addFault("GET", inventoryValuationPath, standin::StandInFault::delay(200));
        auto& notifier = inventoryValuationProvider.notifier(f.container);
        // reload must mark the state as loading before it hands back its task, because the checks
        // below come before the task is run to its end.
        auto retry = notifier.reload();
        // The failure stays while the new load runs, and a second press sends nothing.
        QVERIFY(f.container.read(inventoryValuationProvider).isLoading);
        QVERIFY(f.container.read(inventoryValuationProvider).error);
        auto again = notifier.reload();
        // Both tasks are run to their end, including the one that had nothing to send. The error
        // may be gone only once the new list has arrived.
        runToEnd(std::move(retry));
        runToEnd(std::move(again));
        const auto& state = f.container.read(inventoryValuationProvider);
        QVERIFY(!state.isLoading);
        QVERIFY(!state.error);
        QVERIFY(state.value && !state.value->isEmpty());
        // One request for the failed load and one for the retry. A third would mean that the
        // second press had started a load of its own.
        QCOMPARE(requestCount(f, inventoryValuationPath), 2);
    }

    void failedRefreshKeepsTheFigures() {
        StandInFixture f;
        QVERIFY(f.started);
        signInAs(f, demoAccount);
        waitSettled(f, dashboardMetricsProvider);
        // Takes a copy, because the reload changes the provider's state and the old figures are
        // needed for the comparison afterwards.
        const DashboardMetrics before = *f.container.read(dashboardMetricsProvider).value;
        f.server.addFault("GET", dashboardMetricsPath, standin::StandInFault::malformedJson());
        runToEnd(dashboardMetricsProvider.notifier(f.container).reload());
        const auto& state = f.container.read(dashboardMetricsProvider);
        QVERIFY(state.error);
        // Error and figures stand side by side: the reader is told that the refresh failed and
        // still sees the last good numbers.
        QCOMPARE(state.value, std::optional<DashboardMetrics>(before));
    }

    // Adds one row to the shared faults. An empty message means that any error text will do, as
    // long as there is one.
    void failedLoadsEndInTheError_data() {
        addLoadFaultRows();
        QTest::newRow("numeric text count") << "numeric text count"
                                            << "";
    }
    void failedLoadsEndInTheError() {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        // Both endpoints run through the same fault, each with a fixture of its own, so no fault,
        // session or loaded value carries over from the first to the second.
        for (const QString& path : {inventoryValuationPath, dashboardMetricsPath}) {
            StandInFixture f;
            QVERIFY(f.started);
            signInAs(f, demoAccount);
            const bool dashboard = path == dashboardMetricsPath;
            if (fault == u"not a list")
                // The dashboard's "not a list" is a list where an object belongs.
                answerList(f.server, path,
                           dashboard ? standin::Json::array() : standin::Json::object());
            else if (fault == u"numeric text count")
                answerList(f.server, path,
                           dashboard ? standin::Json{{"productCount", "12"}}
                                     : standin::Json::parse("[{}, 3]"));
            else
                applyLoadFault(f.server, path, fault);
            if (dashboard)
                waitSettled(f, dashboardMetricsProvider);
            else
                waitSettled(f, inventoryValuationProvider);
            const std::optional<QString> error =
                dashboard ? f.container.read(dashboardMetricsProvider).error
                          : f.container.read(inventoryValuationProvider).error;
            if (fault == u"numeric text count" && !dashboard) {
                // A number among the list's objects is skipped.
                QVERIFY(!error);
                // Of [{}, 3] only the empty object becomes a line, so the size is 1. There is no
                // error to check for this case, and the loop moves on.
                QCOMPARE(f.container.read(inventoryValuationProvider).value->size(), 1);
                continue;
            }
            QVERIFY2(error && !error->isEmpty(), qPrintable(path));
            // For the error body row the expected text is the one the service sent, and not the
            // one from the shared table.
            if (!message.isEmpty())
                QCOMPARE(*error, fault == u"error body" ? QStringLiteral("Down for maintenance.")
                                                        : message);
        }
    }

    void emptyAnswersReadAsNothing() {
        StandInFixture f;
        QVERIFY(f.started);
        signInAs(f, demoAccount);
        // Both routes are replaced before anything is read, since the first read already sends the
        // request.
        for (const QString& path : {inventoryValuationPath, dashboardMetricsPath})
            f.server.route("GET", path, [](const standin::StandInRequest&) {
                return standin::StandInReply::noContent(200);
            });
        waitSettled(f, dashboardMetricsProvider);
        waitSettled(f, inventoryValuationProvider);
        // A success without a body is a result, not a failure: the value is set and holds default
        // figures or an empty list, which differs from having no value.
        QCOMPARE(f.container.read(dashboardMetricsProvider).value,
                 std::optional<DashboardMetrics>(DashboardMetrics{}));
        QCOMPARE(f.container.read(inventoryValuationProvider).value,
                 std::optional<QList<InventoryValuationLine>>(QList<InventoryValuationLine>{}));
    }

    // The stand-in's figures agree with its valuation lines and its stock balances.
    void standInFiguresAgree() {
        StandInFixture f;
        QVERIFY(f.started);
        signInAs(f, demoAccount);
        waitSettled(f, dashboardMetricsProvider);
        waitSettled(f, inventoryValuationProvider);
        const DashboardMetrics metrics = *f.container.read(dashboardMetricsProvider).value;
        const QList<InventoryValuationLine> lines =
            *f.container.read(inventoryValuationProvider).value;
        // Only USD lines go into the money sum, since amounts in different currencies cannot be
        // added. Quantities are summed over the whole list, whatever the currency.
        double onHand = 0;
        double usd = 0;
        bool unvalued = false;
        for (const InventoryValuationLine& line : lines) {
            onHand += line.quantity;
            if (line.functionalCurrencyCode == u"USD")
                usd += line.value;
            unvalued = unvalued || line.functionalCurrencyCode == u"UNVALUED";
            // Allows a difference of less than 0.01, because a product of doubles need not match a
            // stated amount exactly. Unvalued lines have to satisfy this too.
            QVERIFY(qAbs(line.value - line.quantity * line.weightedUnitCost) < 0.01);
        }
        // The third source for the same quantity. Each balance is turned into text first, so it is
        // read alike whether sent as a number or in quotes, and a missing one counts as 0.
        double balances = 0;
        for (const Json& balance :
             runToEnd(f.client()->get(QStringLiteral("/api/v1/kiv/inventory/balances"))).body)
            balances += toQString(balance.value("quantity", "0")).toDouble();
        QCOMPARE(metrics.onHandQuantity, onHand);
        QCOMPARE(metrics.onHandQuantity, balances);
        QVERIFY(metrics.reservedQuantity > 0);
        QCOMPARE(metrics.availableQuantity, metrics.onHandQuantity - metrics.reservedQuantity);
        QVERIFY(metrics.productCount > 10);
        QVERIFY(metrics.lowStockProducts > 0);
        // Unvalued lines add no entry of their own to the totals by currency, so USD is the only
        // one.
        QCOMPARE(metrics.inventoryValueByCurrency.size(), 1);
        QCOMPARE(metrics.inventoryValueByCurrency.front().currency, QStringLiteral("USD"));
        QVERIFY(qAbs(metrics.inventoryValueByCurrency.front().value - usd) < 0.01);
        // Makes sure the list did contain an unvalued line. Without one, the single currency entry
        // above would say nothing about how such lines are left out.
        QVERIFY(unvalued);
    }
};

QTEST_GUILESS_MAIN(TestSessionReports)
#include "TestSessionReports.moc"
