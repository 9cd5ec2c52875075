#include "presentation/warehouses/WarehousePagesTestSupport.h"

#include "app/AppPages.h"
#include "core/widgets/LoadErrorStrip.h"
#include "core/widgets/LoadFailureCard.h"
#include "core/widgets/VirtualCardList.h"
#include "core/widgets/WidgetTheme.h"
#include "features/auth/data/AuthNotifier.h"
#include "features/inventory/data/InventoryNotifier.h"
#include "features/procurement/data/ProcurementNotifier.h"
#include "features/procurement/data/SupplierPaymentNotifier.h"
#include "features/settings/data/PaymentTermsNotifier.h"

#include <QAbstractItemView>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace kiv;
using namespace kiv::testing;
using standin::StandInFault;

namespace {

const QString approverEmail = QStringLiteral("approver@kiv.test");
const QString failure = QStringLiteral("Down for maintenance.");

const QString& ordersPath = ProcurementNotifier::purchaseOrdersPath;
const QString& suppliersPath = ProcurementNotifier::suppliersPath;
const QString& billsPath = SupplierPaymentNotifier::billsPath;
const QString& paymentsPath = SupplierPaymentNotifier::paymentsPath;
const QString& balancesPath = InventoryNotifier::balancesPath;
const QString& movementsPath = InventoryNotifier::movementsPath;
const QString& termsPath = PaymentTermsNotifier::termsPath;
const QString requisitionsPath = QStringLiteral("/api/v1/kiv/procurement/requisitions");

// The rows a list view holds: a table's or list's model rows, a card list's cards; -1 when
// the page has no view of that name.
int rowsIn(QWidget* page, const QString& name) {
    QWidget* view = page->findChild<QWidget*>(name);
    if (auto* items = qobject_cast<QAbstractItemView*>(view))
        return items->model() ? items->model()->rowCount() : 0;
    if (auto* cards = qobject_cast<VirtualCardList*>(view))
        return cards->count();
    return -1;
}

int rowsIn(QWidget* page, const QStringList& names) {
    int rows = 0;
    for (const QString& name : names) {
        const int held = rowsIn(page, name);
        if (held < 0)
            return -1;
        rows += held;
    }
    return rows;
}

// The failure notices the page shows: its strips and failure cards in view.
struct ShownFailure {
    QString text;
    QPushButton* retry = nullptr;
    bool errorLook = false;
};

QList<ShownFailure> shownFailures(QWidget* page) {
    QList<ShownFailure> shown;
    for (LoadErrorStrip* strip : page->findChildren<LoadErrorStrip*>()) {
        if (strip->isVisibleTo(page))
            shown.append({strip->error(), strip->retryButton(),
                          strip->backgroundColor() == WidgetTheme::of(strip).errorContainer});
    }
    for (LoadFailureCard* card : page->findChildren<LoadFailureCard*>()) {
        if (card->isVisibleTo(page))
            shown.append({card->message(), card->retryButton(),
                          card->backgroundColor() == WidgetTheme::of(card).errorContainer});
    }
    return shown;
}

QStringList failureTexts(QWidget* page) {
    QStringList texts;
    for (const ShownFailure& shown : shownFailures(page))
        texts.append(shown.text);
    return texts;
}

// The demo session of Central Store with the pages of the client as the router builds them,
// one at a time in a window; sign-out and sign-in go through the sign-in state as the shell's
// button and the sign-in screen do.
struct SessionPages : WarehousePagesFixture {
    SessionPages()
        : pages(appPages(container)) {}

    QWidget* open(const QString& route) {
        page.reset(show(pages.value(route)(RouteState{route, route, {}})));
        return page.get();
    }
    void signOut() {
        runToEnd(authProvider.notifier(container).logout());
        // The router builds a new shell for the signed-out state: the page goes.
        page.reset();
    }
    bool signInAs(const QString& email) {
        return runToEnd(authProvider.notifier(container).login(email, standInPassword));
    }
    void failEvery(const QStringList& paths) {
        for (const QString& path : paths)
            server.addFault(
                "GET", path,
                StandInFault::status(503, standin::errorBody("DOWN", failure)).persistent());
    }
    int loadsOf(const QStringList& paths) const {
        int count = 0;
        for (const auto& request : server.requests())
            count += request.method == u"GET" && paths.contains(request.path);
        return count;
    }

    QHash<QString, PageBuilder> pages;
    std::unique_ptr<QWidget> page;
};

} // namespace

class TestPagesAcrossSessions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Sign out, sign in again (the same user or another), open the page with its lists failing:
    // nothing of the first session shows, the failure shows in the error look, and once the
    // service answers again Retry brings the rows and takes the strip away.
    void pagesStartAfreshInTheNextSession_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QStringList>("failing"); // the lists that fail in the next session
        QTest::addColumn<QStringList>("views");   // where the page lists them
        // Pages that show their lists only, as they stand, with no word of a failed load.
        QTest::addColumn<bool>("tellsOfFailure");
        QTest::addColumn<QString>("nextUser");
        // Lists of the page that load in the next session: a failed list leaves them be.
        QTest::addColumn<QStringList>("loaded");
        const QString demo = demoEmail;
        const QString approver = approverEmail;
        QTest::newRow("purchase orders, same user")
            << "/procurement/orders" << QStringList{ordersPath}
            << QStringList{QStringLiteral("purchaseOrdersTable")} << true << demo << QStringList{};
        QTest::newRow("purchase orders, another user")
            << "/procurement/orders" << QStringList{ordersPath}
            << QStringList{QStringLiteral("purchaseOrdersTable")} << true << approver
            << QStringList{};
        QTest::newRow("purchase requisitions, same user")
            << "/procurement/requests" << QStringList{requisitionsPath}
            << QStringList{QStringLiteral("purchaseRequestsTable")} << true << demo
            << QStringList{};
        QTest::newRow("purchase requisitions, another user")
            << "/procurement/requests" << QStringList{requisitionsPath}
            << QStringList{QStringLiteral("purchaseRequestsTable")} << true << approver
            << QStringList{};
        QTest::newRow("suppliers")
            << "/procurement/suppliers" << QStringList{suppliersPath}
            << QStringList{QStringLiteral("suppliersTable")} << true << approver << QStringList{};
        QTest::newRow("supplier bills and payments")
            << "/procurement/payments" << QStringList{billsPath, paymentsPath}
            << QStringList{QStringLiteral("paymentsBillsTable"),
                           QStringLiteral("paymentsHistoryTable")}
            << true << demo << QStringList{};
        QTest::newRow("procurement overview")
            << "/procurement" << QStringList{ordersPath, suppliersPath}
            << QStringList{QStringLiteral("procurementOrderList"),
                           QStringLiteral("procurementSupplierList")}
            << false << approver << QStringList{};
        QTest::newRow("stock overview") << "/inventory/stock" << QStringList{balancesPath}
                                        << QStringList{QStringLiteral("stockOverviewTable")}
                                        << false << approver << QStringList{};
        QTest::newRow("low stock")
            << "/inventory/low-stock" << QStringList{balancesPath}
            << QStringList{QStringLiteral("lowStockCriticalTable"),
                           QStringLiteral("lowStockLowTable"), QStringLiteral("lowStockOutTable")}
            << true << demo << QStringList{};
        QTest::newRow("stock adjustments")
            << "/inventory/adjustments" << QStringList{movementsPath}
            << QStringList{QStringLiteral("adjustmentsTable")} << false << demo << QStringList{};
        QTest::newRow("warehouse list") << "/warehouse/list" << QStringList{warehousesPath}
                                        << QStringList{QStringLiteral("warehouseCardList")} << false
                                        << approver << QStringList{};
        QTest::newRow("locations")
            << "/warehouse/locations" << QStringList{warehousesPath}
            << QStringList{QStringLiteral("locationsTable")} << true << demo << QStringList{};
        QTest::newRow("dispatch and picking")
            << "/warehouse/dispatch" << QStringList{dispatchesPath}
            << QStringList{QStringLiteral("dispatchList")} << true << approver << QStringList{};
        QTest::newRow("settings, payment terms")
            << "/settings" << QStringList{termsPath}
            << QStringList{QStringLiteral("paymentTermList")} << true << approver << QStringList{};
        QTest::newRow("supplier bills fail, payments load")
            << "/procurement/payments" << QStringList{billsPath}
            << QStringList{QStringLiteral("paymentsBillsTable")} << true << demo
            << QStringList{QStringLiteral("paymentsHistoryTable")};
        QTest::newRow("procurement overview, suppliers fail")
            << "/procurement" << QStringList{suppliersPath}
            << QStringList{QStringLiteral("procurementSupplierList")} << false << approver
            << QStringList{QStringLiteral("procurementOrderList")};
        QTest::newRow("purchase orders fail, suppliers load")
            << "/procurement/suppliers" << QStringList{ordersPath} << QStringList{} << false << demo
            << QStringList{QStringLiteral("suppliersTable")};
    }

    void pagesStartAfreshInTheNextSession() {
        QFETCH(QString, route);
        QFETCH(QStringList, failing);
        QFETCH(QStringList, views);
        QFETCH(bool, tellsOfFailure);
        QFETCH(QString, nextUser);
        QFETCH(QStringList, loaded);
        SessionPages f;
        QVERIFY(f.storeLoaded());
        QWidget* first = f.open(route);
        QVERIFY(first);
        QVERIFY(rowsIn(first, views + loaded) >= 0);
        QTRY_VERIFY_WITH_TIMEOUT(rowsIn(first, views + loaded) > 0, 8000);

        f.signOut();
        f.failEvery(failing);
        const int asked = f.loadsOf(failing);
        QVERIFY(f.signInAs(nextUser));
        QWidget* next = f.open(route);
        // Every failing list is asked for afresh in the new session.
        QTRY_VERIFY_WITH_TIMEOUT(f.loadsOf(failing) >= asked + int(failing.size()), 8000);
        if (tellsOfFailure) {
            QTRY_VERIFY_WITH_TIMEOUT(failureTexts(next).contains(failure), 8000);
            for (const ShownFailure& shown : shownFailures(next))
                QVERIFY(shown.errorLook);
        } else {
            QTest::qWait(200);
        }
        QCOMPARE(rowsIn(next, views), 0);
        QTRY_VERIFY_WITH_TIMEOUT(rowsIn(next, loaded) > 0 || loaded.isEmpty(), 8000);

        if (!tellsOfFailure)
            return;
        f.server.clearFaults();
        const QList<ShownFailure> shown = shownFailures(next);
        QVERIFY(!shown.isEmpty());
        QVERIFY(shown.first().retry);
        QTRY_VERIFY(shown.first().retry->isEnabled());
        QTest::mouseClick(shown.first().retry, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(rowsIn(next, views) > 0, 8000);
        QTRY_COMPARE(failureTexts(next), QStringList());
    }

    // A strip goes as soon as a later load of its list succeeds, whoever started that load:
    // here the reload a store switch brings.
    void aLaterLoadTakesTheStripAway() {
        SessionPages f;
        QVERIFY(f.storeLoaded());
        f.failEvery({ordersPath});
        QWidget* page = f.open(QStringLiteral("/procurement/orders"));
        QTRY_VERIFY_WITH_TIMEOUT(failureTexts(page).contains(failure), 8000);
        f.server.clearFaults();
        f.grantFor(f.container, northCompany, northStore);
        QTRY_COMPARE_WITH_TIMEOUT(failureTexts(page), QStringList(), 8000);
    }

    // A load sent before the sign-out answers after the next sign-in: it lands nowhere, neither
    // on the page of the new session nor in its state.
    void aLoadOfTheEndedSessionNeverLands_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("view");
        QTest::newRow("purchase orders")
            << "/procurement/orders" << ordersPath << QStringLiteral("purchaseOrdersTable");
        QTest::newRow("purchase requisitions") << "/procurement/requests" << requisitionsPath
                                               << QStringLiteral("purchaseRequestsTable");
        QTest::newRow("suppliers")
            << "/procurement/suppliers" << suppliersPath << QStringLiteral("suppliersTable");
    }
    void aLoadOfTheEndedSessionNeverLands() {
        QFETCH(QString, route);
        QFETCH(QString, path);
        QFETCH(QString, view);
        SessionPages f;
        QVERIFY(f.storeLoaded());
        f.failEvery({path});
        QWidget* first = f.open(route);
        QTRY_VERIFY_WITH_TIMEOUT(!shownFailures(first).isEmpty(), 8000);
        // Retry's load is held back until after the next sign-in.
        f.server.clearFaults();
        f.server.addFault("GET", path, StandInFault::delay(1500));
        QPushButton* retry = shownFailures(first).first().retry;
        QTRY_VERIFY(retry->isEnabled());
        const int asked = f.loadsOf({path});
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_VERIFY(f.loadsOf({path}) > asked);

        f.signOut();
        f.failEvery({path});
        QVERIFY(f.signInAs(demoEmail));
        QWidget* next = f.open(route);
        QTRY_VERIFY_WITH_TIMEOUT(failureTexts(next).contains(failure), 8000);
        // Past the held answer.
        QTest::qWait(1800);
        QCOMPARE(rowsIn(next, view), 0);
        QVERIFY(failureTexts(next).contains(failure));
    }
};

QTEST_MAIN(TestPagesAcrossSessions)
#include "TestPagesAcrossSessions.moc"
