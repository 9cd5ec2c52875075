/*
 * Checks how locations turn into pages: which route a path ends on, how many redirects it takes,
 * which record id reaches the editor, and what is shown when nothing matches. Some tests resolve a
 * location against a route table alone. The others take a Router from a state container, navigate
 * it and look at the widget on show. Tests build their own container, and overrides and sign-in
 * come before the first read of the router, because a later change of the auth state replaces it.
 * Replaced pages are deleted through the event queue, so checks that a widget is gone flush that
 * queue first.
 */
#include "app/AppPages.h"
#include "app/AppRouter.h"
#include "core/api/ApiClientProvider.h"
#include "core/router/RouteErrorPage.h"
#include "core/shell/ResponsiveLayout.h"
#include "core/shell/ShellTimings.h"
#include "core/widgets/WindowControlChannel.h"
#include "features/catalog/presentation/editor/AddProductScreen.h"
#include "features/procurement/presentation/orders/PurchaseOrdersScreen.h"
#include "features/procurement/presentation/supplier_editor/AddSupplierScreen.h"
#include "features/warehouse/presentation/bins/AddBinScreen.h"
#include "features/warehouse/presentation/warehouses/WarehouseMasterScreen.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using namespace kiv;

namespace {

// Puts the container's auth state to signed in without asking a service. Each call counts as a
// replacement of that state, even when it was signed in already, and
// newRouterOnEveryAuthReplacement relies on this.
void signIn(state::ProviderContainer& container) {
    authProvider.notifier(container).signInForTesting();
}

// The order matters: the timings are overridden before anything builds a shell, and sign-in
// happens before the read, so the caller gets a router that starts signed in rather than one about
// to be replaced. The caller shares ownership of the result, which keeps that router alive even
// after the container has moved on to another.
std::shared_ptr<Router> routerFor(state::ProviderContainer& container, bool signedIn) {
    // Pages at once, without the shell's placeholder.
    container.overrideWith(shellTimingsProvider,
                           [](state::Ref&) { return ShellTimings::instant(); });
    if (signedIn)
        signIn(container);
    return container.read(routerProvider);
}

// Sign-out tells the service; a port nobody listens on refuses at once.
bool useUnreachableService(state::ProviderContainer& container) {
    // Listening without a port number lets the system pick a free one. The number has to be read
    // before close(), since a closed server reports port 0.
    QTcpServer closed;
    // Failure is returned and not checked here, because QVERIFY leaves with a plain return and so
    // only works in a void function. Callers wrap the call in QVERIFY.
    if (!closed.listen(QHostAddress::LocalHost))
        return false;
    const QUrl unreachable(QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort()));
    closed.close();
    // The address is captured by value, as the provider may run this function long after the local
    // variable is gone.
    container.overrideWith(apiClientOptionsProvider, [unreachable](state::Ref&) {
        return ApiClientOptions::forService(unreachable);
    });
    return true;
}

// Objects passed to deleteLater() normally wait until control is back in the event loop, which
// does not happen in the middle of a test. Naming the event type delivers those deletions at once,
// and the null receiver means for all objects.
void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// What the router shows: the shell frame and its page, or a page on its own.
struct Shown {
    // The pointers are borrowed from the router. A later navigation can leave them dangling, so
    // tests that look at a widget after that hold it in a QPointer.
    QWidget* top = nullptr;
    QWidget* page = nullptr;
    ResponsiveLayout* shell = nullptr;
};

// Takes a snapshot of the current state. With a shell on top, the page is the one inside it;
// without one, as for sign-in and the error page, top and page are the same widget and shell is
// null.
Shown shown(Router& router) {
    Shown s;
    s.top = router.currentWidget();
    s.shell = qobject_cast<ResponsiveLayout*>(s.top);
    s.page = s.shell ? s.shell->page() : s.top;
    return s;
}

// The record id an editor page received; no value for the other pages and for "add".
std::optional<QString> editorId(QWidget* page) {
    if (auto* p = qobject_cast<AddProductScreen*>(page))
        return p->productId();
    if (auto* p = qobject_cast<WarehouseMasterScreen*>(page))
        return p->id();
    if (auto* p = qobject_cast<AddBinScreen*>(page))
        return p->id();
    if (auto* p = qobject_cast<AddSupplierScreen*>(page))
        return p->id();
    return std::nullopt;
}

// A missing label gives a text that names it, so a failed comparison reports which label was
// absent instead of crashing on a null pointer.
QString labelText(QWidget* widget, const char* name) {
    auto* label = widget->findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<no label %1>").arg(QLatin1String(name));
}

// One expected result for a signed-in user. For example, "/sales/orders" goes to
// "/fulfillment/orders" and from there to "/warehouse/dispatch", so its row has finalPath
// "/warehouse/dispatch", page "DispatchScreen" and 2 redirects. The page text is compared with
// both the object name and the class name of the widget.
struct TableRow {
    const char* location;
    const char* finalPath;
    const char* page;
    int redirects;
    const char* id; // null: the page gets no id
};

// Every path of the client, signed in.
const TableRow routeRows[] = {
    {"/login", "/dashboard", "DashboardScreen", 1, nullptr},
    {"/dashboard", "/dashboard", "DashboardScreen", 0, nullptr},
    {"/catalog/products", "/catalog/products", "ProductsScreen", 0, nullptr},
    {"/catalog/add-product", "/catalog/add-product", "AddProductScreen", 0, nullptr},
    {"/catalog/edit-product/p-17", "/catalog/edit-product/p-17", "AddProductScreen", 0, "p-17"},
    {"/catalog/categories", "/catalog/categories", "CategoriesScreen", 0, nullptr},
    {"/catalog/brands", "/catalog/brands", "BrandsScreen", 0, nullptr},
    {"/catalog/units", "/settings/units", "UnitsScreen", 1, nullptr},
    {"/catalog", "/catalog", "CatalogScreen", 0, nullptr},
    {"/inventory/stock", "/inventory/stock", "StockOverviewScreen", 0, nullptr},
    {"/inventory/adjustments", "/inventory/adjustments", "StockAdjustmentScreen", 0, nullptr},
    {"/inventory/transfer", "/inventory/transfer", "StockTransferScreen", 0, nullptr},
    {"/inventory/low-stock", "/inventory/low-stock", "LowStockScreen", 0, nullptr},
    {"/inventory/cycle-count", "/inventory/cycle-count", "CycleCountScreen", 0, nullptr},
    {"/inventory", "/inventory", "InventoryScreen", 0, nullptr},
    {"/approvals", "/approvals", "ApprovalCenterScreen", 0, nullptr},
    {"/warehouse/list", "/warehouse/list", "WarehouseListScreen", 0, nullptr},
    {"/warehouse/add", "/warehouse/add", "WarehouseMasterScreen", 0, nullptr},
    {"/warehouse/edit/wh-3", "/warehouse/edit/wh-3", "WarehouseMasterScreen", 0, "wh-3"},
    {"/warehouse/locations", "/warehouse/locations", "LocationsScreen", 0, nullptr},
    {"/warehouse/locations/add", "/warehouse/locations/add", "AddBinScreen", 0, nullptr},
    {"/warehouse/locations/edit/bin-9", "/warehouse/locations/edit/bin-9", "AddBinScreen", 0,
     "bin-9"},
    {"/warehouse/layout", "/warehouse/layout", "WarehouseLayoutScreen", 0, nullptr},
    {"/warehouse/receive", "/warehouse/receive", "ReceiveGoodsScreen", 0, nullptr},
    {"/warehouse/dispatch", "/warehouse/dispatch", "DispatchScreen", 0, nullptr},
    {"/warehouse/exceptions", "/warehouse/exceptions", "InventoryExceptionScreen", 0, nullptr},
    {"/procurement/orders", "/procurement/orders", "PurchaseOrdersScreen", 0, nullptr},
    {"/procurement/new-order", "/procurement/new-order", "NewPurchaseOrderScreen", 0, nullptr},
    {"/procurement/requests", "/procurement/requests", "PurchaseRequestsScreen", 0, nullptr},
    {"/procurement/new-request", "/procurement/new-request", "NewPurchaseRequestScreen", 0,
     nullptr},
    {"/procurement/suppliers", "/procurement/suppliers", "SuppliersScreen", 0, nullptr},
    {"/procurement/add-supplier", "/procurement/add-supplier", "AddSupplierScreen", 0, nullptr},
    {"/procurement/edit-supplier/sup-4", "/procurement/edit-supplier/sup-4", "AddSupplierScreen", 0,
     "sup-4"},
    {"/procurement/receipt", "/procurement/receipt", "ReceiveGoodsScreen", 0, nullptr},
    {"/procurement/receiving-drafts", "/procurement/receiving-drafts", "OfflineReceivingScreen", 0,
     nullptr},
    {"/procurement/payments", "/procurement/payments", "SupplierPaymentsScreen", 0, nullptr},
    {"/procurement", "/procurement", "ProcurementScreen", 0, nullptr},
    {"/fulfillment/orders", "/warehouse/dispatch", "DispatchScreen", 1, nullptr},
    {"/fulfillment/exceptions", "/warehouse/dispatch", "DispatchScreen", 1, nullptr},
    {"/sales/orders", "/warehouse/dispatch", "DispatchScreen", 2, nullptr},
    {"/sales/sync", "/warehouse/dispatch", "DispatchScreen", 2, nullptr},
    {"/sales/customers", "/warehouse/dispatch", "DispatchScreen", 2, nullptr},
    {"/sales", "/warehouse/dispatch", "DispatchScreen", 2, nullptr},
    {"/fulfillment", "/warehouse/dispatch", "DispatchScreen", 2, nullptr},
    {"/reports/inventory", "/reports/inventory", "InventoryReportScreen", 0, nullptr},
    {"/reports/inventory-health", "/reports/inventory-health", "InventoryHealthReportScreen", 0,
     nullptr},
    {"/reports/stock-movement", "/reports/stock-movement", "ReservationReportScreen", 0, nullptr},
    {"/reports/purchase", "/reports/inventory", "InventoryReportScreen", 1, nullptr},
    {"/reports/sales", "/reports/inventory", "InventoryReportScreen", 1, nullptr},
    {"/reports/audit", "/reports/inventory", "InventoryReportScreen", 1, nullptr},
    {"/settings", "/settings", "SettingsScreen", 0, nullptr},
    {"/settings/units", "/settings/units", "UnitsScreen", 0, nullptr},
    {"/settings/offline-activity", "/settings/offline-activity", "ContinuityScreen", 0, nullptr},
};

// A table without pages of the client, for redirect rules alone.
RouteTable chainTable() {
    RouteTable table;
    const auto blank = [](const RouteState&) -> QWidget* {
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("End"));
        return w;
    };
    // The routes /c0 to /c5 form one line to /end, so the starting point sets the length: six
    // redirects from /c0, five from /c1. /a and /b point at each other, and /self at itself. The
    // redirect limit is not set here, so the default of RouteTable applies.
    table.routes = {
        Route::page(QStringLiteral("/end"), blank, false),
        Route::redirect(QStringLiteral("/c0"), QStringLiteral("/c1"), false),
        Route::redirect(QStringLiteral("/c1"), QStringLiteral("/c2"), false),
        Route::redirect(QStringLiteral("/c2"), QStringLiteral("/c3"), false),
        Route::redirect(QStringLiteral("/c3"), QStringLiteral("/c4"), false),
        Route::redirect(QStringLiteral("/c4"), QStringLiteral("/c5"), false),
        Route::redirect(QStringLiteral("/c5"), QStringLiteral("/end"), false),
        Route::redirect(QStringLiteral("/a"), QStringLiteral("/b"), false),
        Route::redirect(QStringLiteral("/b"), QStringLiteral("/a"), false),
        Route::redirect(QStringLiteral("/self"), QStringLiteral("/self"), false),
        Route::redirect(QStringLiteral("/old"), QStringLiteral("/c5"), false),
    };
    // /old has two targets on purpose: this table-wide rule sends it to /end, its own route to
    // /c5. The count shows which rule won: one redirect through this one, two through the route
    // (/old, /c5, /end). No value means that the table-wide rule leaves the location alone.
    table.redirect = [](const RouteState& state) -> std::optional<QString> {
        if (state.path == QStringLiteral("/old"))
            return QStringLiteral("/end");
        return std::nullopt;
    };
    // A router opens its initial location without a call to go(), so this has to be a path the
    // table can show.
    table.initialLocation = QStringLiteral("/end");
    return table;
}

} // namespace

// Each private slot is a test, and a slot with the suffix _data supplies the rows for the test of
// the same name. Qt Test runs cleanup() after every row, so widgets left for deletion by one row
// do not pile up into the next.
class TestRouter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { flushDeletes(); }

    // Guards the table against unnoticed changes. The totals are kept by hand: whoever adds or
    // removes a route has to adjust them here and add or remove its row in routeRows.
    void routeTableShape() {
        state::ProviderContainer container;
        const RouteTable table = appRouteTable(container, AuthState{.isAuthenticated = true});
        int shell = 0, redirects = 0;
        for (const Route& route : table.routes) {
            shell += route.inShell ? 1 : 0;
            redirects += route.redirectTo.isEmpty() ? 0 : 1;
            // Holds only if a route has exactly one of the two: a redirect target or a builder.
            // With neither, both sides are true; with both, both sides are false; either way the
            // check fails and prints the path.
            QVERIFY2(route.redirectTo.isEmpty() != !route.build, qPrintable(route.path));
        }
        // The numbers belong together: 53 routes less 11 redirects leave 42 pages. Sign-in is the
        // one route outside the shell, so the other 52 include the redirect routes.
        QCOMPARE(int(table.routes.size()), 53);
        QCOMPARE(shell, 52);
        QCOMPARE(redirects, 11);
        QCOMPARE(table.redirectLimit, 5);
        QCOMPARE(table.initialLocation, QStringLiteral("/dashboard"));
    }

    // Every page route of the table has its builder in the application, and no builder waits
    // for a route the table does not list.
    void everyPageRouteHasItsBuilder() {
        state::ProviderContainer container;
        const RouteTable table = appRouteTable(container, AuthState{.isAuthenticated = true});
        QStringList pageRoutes;
        for (const Route& route : table.routes) {
            if (route.redirectTo.isEmpty())
                pageRoutes.append(route.path);
        }
        // Both lists are sorted because only their content counts, not the order in which routes
        // or builders were registered. Comparing whole lists finds a page without a builder as
        // well as a builder without a page.
        QStringList registered = appPages(container).keys();
        pageRoutes.sort();
        registered.sort();
        QCOMPARE(registered, pageRoutes);
    }

    // Makes two cases from each row of routeRows. The "in" case expects what the row says. The
    // "out" case expects the sign-in page whatever was asked for, after one redirect, or none if
    // "/login" itself was asked for.
    void everyRoute_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("finalPath");
        QTest::addColumn<QString>("pageClass");
        QTest::addColumn<int>("redirects");
        QTest::addColumn<QVariant>("id");
        for (const TableRow& row : routeRows) {
            const QString location = QString::fromLatin1(row.location);
            // An invalid QVariant stands for "no id expected". An empty string would not do, since
            // a QVariant that holds one is still valid.
            const QVariant id = row.id ? QVariant(QString::fromLatin1(row.id)) : QVariant();
            QTest::addRow("in %s", row.location)
                << true << location << QString::fromLatin1(row.finalPath)
                << QString::fromLatin1(row.page) << row.redirects << id;
            const bool isLogin = location == QStringLiteral("/login");
            QTest::addRow("out %s", row.location)
                << false << location << QStringLiteral("/login") << QStringLiteral("LoginScreen")
                << (isLogin ? 0 : 1) << QVariant();
        }
    }

    void everyRoute() {
        QFETCH(bool, signedIn);
        QFETCH(QString, location);
        QFETCH(QString, finalPath);
        QFETCH(QString, pageClass);
        QFETCH(int, redirects);
        QFETCH(QVariant, id);

        state::ProviderContainer container;
        auto router = routerFor(container, signedIn);
        router->go(location);

        QCOMPARE(router->resolution().outcome, Resolution::Outcome::Matched);
        QCOMPARE(router->path(), finalPath);
        QCOMPARE(router->resolution().redirectCount(), redirects);
        // The chain starts with the location as it was asked for, even when the router ended up
        // elsewhere.
        QCOMPARE(router->resolution().chain.first(), location);

        const Shown s = shown(*router);
        QVERIFY(s.page);
        QCOMPARE(s.page->objectName(), pageClass);
        // The class name from the meta object includes the namespace. The "::" in front makes the
        // whole last part match, so a class whose name merely ends in the same words does not
        // pass.
        QVERIFY(QString::fromLatin1(s.page->metaObject()->className()).endsWith("::" + pageClass));
        QVERIFY(!labelText(s.page, "pageTitle").isEmpty());
        // Only the sign-in screen stands outside the shell.
        QCOMPARE(s.shell != nullptr, pageClass != QStringLiteral("LoginScreen"));
        // The shell has to be told the final path and not the requested one: after "/sales/orders"
        // its current route is "/warehouse/dispatch".
        if (s.shell)
            QCOMPARE(s.shell->currentRoute(), finalPath);

        // The id is checked at both ends: in the parameters the router resolved and in the editor
        // that was built from them. Pages without an id must have no parameters at all, which also
        // covers a signed-out request for an edit path, since its final route is "/login".
        const std::optional<QString> received = editorId(s.page);
        QCOMPARE(received.has_value(), id.isValid());
        if (id.isValid()) {
            QCOMPARE(*received, id.toString());
            QCOMPARE(router->resolution().state.params.value(QStringLiteral("id")), id.toString());
        } else {
            QVERIFY(router->resolution().state.params.isEmpty());
        }
    }

    void receivingMode_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("embedded");
        QTest::newRow("warehouse receive") << QStringLiteral("/warehouse/receive") << true;
        QTest::newRow("procurement receipt") << QStringLiteral("/procurement/receipt") << true;
        QTest::newRow("orders") << QStringLiteral("/procurement/orders") << false;
    }

    // The two receiving paths show a ReceiveGoodsScreen with the orders screen inside it in
    // receiving mode, while the orders path shows that same screen directly and in normal mode.
    void receivingMode() {
        QFETCH(QString, location);
        QFETCH(bool, embedded);
        state::ProviderContainer container;
        auto router = routerFor(container, true);
        router->go(location);
        QWidget* page = shown(*router).page;
        // For the receiving paths this cast gives null and the pointer is then set from the search
        // among the children. QVERIFY below catches a miss in either case.
        auto* orders = qobject_cast<PurchaseOrdersScreen*>(page);
        if (embedded) {
            QCOMPARE(page->objectName(), QStringLiteral("ReceiveGoodsScreen"));
            orders = page->findChild<PurchaseOrdersScreen*>(QStringLiteral("PurchaseOrdersScreen"));
        }
        QVERIFY(orders);
        QCOMPARE(orders->receivingMode(), embedded);
    }

    // Lists every location passed on the way, the requested one first. A chain of one entry
    // therefore means no redirect, and a query such as "?tab=2" stays part of the entry.
    void redirectChains_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QStringList>("chain");
        QTest::newRow("sync to dispatch")
            << true << QStringLiteral("/sales/sync")
            << QStringList{"/sales/sync", "/fulfillment/exceptions", "/warehouse/dispatch"};
        QTest::newRow("sales orders to dispatch")
            << true << QStringLiteral("/sales/orders")
            << QStringList{"/sales/orders", "/fulfillment/orders", "/warehouse/dispatch"};
        QTest::newRow("units into settings") << true << QStringLiteral("/catalog/units")
                                             << QStringList{"/catalog/units", "/settings/units"};
        QTest::newRow("signed in login")
            << true << QStringLiteral("/login") << QStringList{"/login", "/dashboard"};
        QTest::newRow("query kept")
            << true << QStringLiteral("/dashboard?tab=2") << QStringList{"/dashboard?tab=2"};
        QTest::newRow("signed out login stays")
            << false << QStringLiteral("/login") << QStringList{"/login"};
        QTest::newRow("signed out page") << false << QStringLiteral("/catalog/products")
                                         << QStringList{"/catalog/products", "/login"};
        // The sign-in gate runs before the route's own redirect.
        QTest::newRow("signed out redirect route")
            << false << QStringLiteral("/sales/sync") << QStringList{"/sales/sync", "/login"};
        // "/warehouse" matches no route, yet a signed-out user is sent to sign-in and not to the
        // error page. Whether a path exists shows only after sign-in.
        QTest::newRow("signed out unknown")
            << false << QStringLiteral("/warehouse") << QStringList{"/warehouse", "/login"};
        // Only the plain "/login" stays put for a signed-out user. With a query it is redirected
        // once more, and the query is dropped.
        QTest::newRow("signed out login with query")
            << false << QStringLiteral("/login?next=x") << QStringList{"/login?next=x", "/login"};
    }

    // Uses resolveLocation alone, with no router and no widgets. The auth state is handed to the
    // table directly, so the container does not have to be signed in.
    void redirectChains() {
        QFETCH(bool, signedIn);
        QFETCH(QString, location);
        QFETCH(QStringList, chain);
        state::ProviderContainer container;
        const RouteTable table = appRouteTable(container, AuthState{.isAuthenticated = signedIn});
        const Resolution resolution = resolveLocation(table, location);
        QCOMPARE(resolution.outcome, Resolution::Outcome::Matched);
        QCOMPARE(resolution.chain, chain);
        QCOMPARE(resolution.state.location, chain.last());
    }

    // Each row gives the location, the decoded id and the path. The path keeps its percent
    // encoding and loses query and fragment; only the id is decoded.
    void pathParameters_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("path");
        QTest::newRow("plain") << QStringLiteral("/catalog/edit-product/abc")
                               << QStringLiteral("abc")
                               << QStringLiteral("/catalog/edit-product/abc");
        QTest::newRow("space") << QStringLiteral("/catalog/edit-product/a%20b")
                               << QStringLiteral("a b")
                               << QStringLiteral("/catalog/edit-product/a%20b");
        // The path has to be split at its slashes before decoding. Decoded first, "a%2Fb" would
        // become the two segments "a" and "b", and the edit route, which takes one, would not
        // match.
        QTest::newRow("encoded slash stays one segment")
            << QStringLiteral("/warehouse/edit/a%2Fb") << QStringLiteral("a/b")
            << QStringLiteral("/warehouse/edit/a%2Fb");
        QTest::newRow("utf-8") << QStringLiteral("/procurement/edit-supplier/caf%C3%A9")
                               << QStringLiteral("caf\u00e9")
                               << QStringLiteral("/procurement/edit-supplier/caf%C3%A9");
        // Decoding happens once: "%25" becomes "%", and the result is not decoded again.
        QTest::newRow("percent sign")
            << QStringLiteral("/catalog/edit-product/100%25") << QStringLiteral("100%")
            << QStringLiteral("/catalog/edit-product/100%25");
        // A plus sign means a space only in form data, not in a path, so it must come through
        // unchanged.
        QTest::newRow("plus stays")
            << QStringLiteral("/catalog/edit-product/a+b") << QStringLiteral("a+b")
            << QStringLiteral("/catalog/edit-product/a+b");
        QTest::newRow("query not part of id")
            << QStringLiteral("/warehouse/locations/edit/bin-1?from=map#top")
            << QStringLiteral("bin-1") << QStringLiteral("/warehouse/locations/edit/bin-1");
    }

    void pathParameters() {
        QFETCH(QString, location);
        QFETCH(QString, id);
        QFETCH(QString, path);
        state::ProviderContainer container;
        auto router = routerFor(container, true);
        router->go(location);
        QCOMPARE(router->resolution().outcome, Resolution::Outcome::Matched);
        // location() gives back the full text, including "?from=map#top" in the last row, while
        // path() and the shell's current route leave that part out.
        QCOMPARE(router->location(), location);
        QCOMPARE(router->path(), path);
        QCOMPARE(router->resolution().state.params.value(QStringLiteral("id")), id);
        const Shown s = shown(*router);
        QCOMPARE(editorId(s.page), std::optional<QString>(id));
        QCOMPARE(s.shell->currentRoute(), path);
    }

    // Matching is exact: letter case, a trailing slash and the number of segments all count.
    // "/warehouse" and "/reports" have routes below them but none of their own, unlike "/catalog"
    // or "/inventory".
    void notFound_data() {
        QTest::addColumn<QString>("location");
        QTest::newRow("warehouse prefix") << QStringLiteral("/warehouse");
        QTest::newRow("reports prefix") << QStringLiteral("/reports");
        QTest::newRow("upper case") << QStringLiteral("/Dashboard");
        QTest::newRow("upper case segment") << QStringLiteral("/settings/Units");
        QTest::newRow("trailing slash") << QStringLiteral("/dashboard/");
        QTest::newRow("root") << QStringLiteral("/");
        // An empty location is an error like any other unknown one; it does not fall back to the
        // initial page.
        QTest::newRow("empty") << QString();
        QTest::newRow("relative") << QStringLiteral("dashboard");
        QTest::newRow("editor without id") << QStringLiteral("/catalog/edit-product");
        // A parameter needs at least one character, so an empty last segment does not open the
        // editor with an empty id.
        QTest::newRow("editor empty id") << QStringLiteral("/catalog/edit-product/");
        QTest::newRow("id of two segments") << QStringLiteral("/warehouse/edit/a/b");
        QTest::newRow("markup") << QStringLiteral("/<b>x</b>");
    }

    void notFoundPageKeepsTheWindowButtons_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("call");
        QTest::newRow("minimize") << "windowMinimizeButton"
                                  << "minimize";
        QTest::newRow("maximize") << "windowMaximizeButton"
                                  << "maximize";
        QTest::newRow("close") << "windowCloseButton"
                               << "close";
    }
    // Swaps the native window for one that only records calls, then clicks a real button on the
    // error page and drags its title bar.
    void notFoundPageKeepsTheWindowButtons() {
        QFETCH(QString, button);
        QFETCH(QString, call);
        // The window is frameless: without these it could be neither moved nor closed.
        struct Recording : NativeWindow {
            // Only borrows the list. The test declares the list before the container and the
            // router, so it is destroyed after them and outlives any recorder they still hold.
            explicit Recording(QStringList* calls)
                : calls(calls) {}
            void startSystemMove() override { calls->append(QStringLiteral("drag")); }
            void minimize() override { calls->append(QStringLiteral("minimize")); }
            void toggleMaximized() override { calls->append(QStringLiteral("maximize")); }
            void close() override { calls->append(QStringLiteral("close")); }
            QStringList* calls;
        };
        QStringList calls;
        state::ProviderContainer container;
        // The provider delivers a factory, not a window, so the outer function returns another one
        // that makes a recorder for the widget it is given. The override has to be in place before
        // routerFor reads the router.
        container.overrideWith(nativeWindowProvider, [&calls](state::Ref&) -> NativeWindowFactory {
            return [&calls](QWidget*) { return std::make_unique<Recording>(&calls); };
        });
        auto router = routerFor(container, true);
        router->go(QStringLiteral("/no/such/page"));
        QWidget* page = router->currentWidget();
        QVERIFY(qobject_cast<RouteErrorPage*>(page));
        // The page needs a size and has to be shown, otherwise its buttons have no proper geometry
        // to click and isVisible() is false.
        page->resize(800, 600);
        page->show();
        auto* pressed = page->findChild<QAbstractButton*>(button);
        QVERIFY(pressed);
        QVERIFY(pressed->isVisible());
        QTest::mouseClick(pressed, Qt::LeftButton);
        // Compares the whole list, so one click must cause exactly one call and no other.
        QCOMPARE(calls, QStringList{call});
        // Its top edge moves the window.
        auto* bar = page->findChild<QWidget*>(QStringLiteral("routeErrorTitleBar"));
        QVERIFY(bar);
        // Moves 40 pixels sideways and 4 down with the button held, well past Qt's usual drag
        // distance. Only the last call is compared, so it does not matter whether the bar starts
        // the move on the press or on the movement.
        QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(40, 20));
        QTest::mouseMove(bar, QPoint(80, 24));
        QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(80, 24));
        QCOMPARE(calls.last(), QStringLiteral("drag"));
    }

    // Runs signed in, because a signed-out request for the same paths would end at sign-in. The
    // unknown location is kept as it was asked for, and there is no route to go with it.
    void notFound() {
        QFETCH(QString, location);
        state::ProviderContainer container;
        auto router = routerFor(container, true);
        router->go(location);
        QCOMPARE(router->resolution().outcome, Resolution::Outcome::NotFound);
        QCOMPARE(router->location(), location);
        QVERIFY(!router->route());

        QWidget* top = router->currentWidget();
        QVERIFY(qobject_cast<RouteErrorPage*>(top)); // outside the shell
        QCOMPARE(top->objectName(), QStringLiteral("RouteErrorPage"));
        QCOMPARE(labelText(top, "routeErrorTitle"), QStringLiteral("Page not found"));
        auto* detail = top->findChild<QLabel*>(QStringLiteral("routeErrorDetail"));
        QVERIFY(detail);
        QCOMPARE(detail->text(), location);
        // The location is text from outside. With QLabel's automatic format, "/<b>x</b>" could be
        // drawn as markup, and text() would still return the raw string, so the comparison above
        // would not notice.
        QCOMPARE(detail->textFormat(), Qt::PlainText);
    }

    // Five redirects still pass and the sixth stops the resolution, so the count for a failed
    // chain is 6. A loop is treated just like a chain that is too long: /a, /b, /a, /b, /a, /b, /a
    // makes six steps.
    void redirectLimit_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("tooMany");
        QTest::addColumn<int>("redirects");
        QTest::newRow("five redirects") << QStringLiteral("/c1") << false << 5;
        QTest::newRow("six redirects") << QStringLiteral("/c0") << true << 6;
        QTest::newRow("loop") << QStringLiteral("/a") << true << 6;
        QTest::newRow("redirect to itself is none") << QStringLiteral("/self") << false << 0;
        QTest::newRow("top-level before route-level") << QStringLiteral("/old") << false << 1;
    }

    // Checks the resolution first. For the rows over the limit it then sends a Router to the same
    // location, to see that the failure reaches the user as an error page.
    void redirectLimit() {
        QFETCH(QString, location);
        QFETCH(bool, tooMany);
        QFETCH(int, redirects);
        const RouteTable table = chainTable();
        const Resolution resolution = resolveLocation(table, location);
        QCOMPARE(resolution.redirectCount(), redirects);
        QCOMPARE(resolution.chain.first(), location);
        if (!tooMany) {
            // A route that only redirects, to itself, leaves nothing to show.
            const bool isSelf = location == QStringLiteral("/self");
            QCOMPARE(resolution.outcome, Resolution::Outcome::Matched);
            QCOMPARE(resolution.state.path,
                     isSelf ? QStringLiteral("/self") : QStringLiteral("/end"));
            return;
        }
        QCOMPARE(resolution.outcome, Resolution::Outcome::TooManyRedirects);

        Router router(chainTable());
        router.go(location);
        QWidget* top = router.currentWidget();
        QVERIFY(qobject_cast<RouteErrorPage*>(top));
        QCOMPARE(labelText(top, "routeErrorTitle"), QStringLiteral("Too many redirects"));
        // The detail line lists every stop, so for a loop the user sees the paths repeat, as in
        // "/a => /b => /a".
        QCOMPARE(labelText(top, "routeErrorDetail"), resolution.chain.join(" => "));
    }

    // The resolution of "/self" counts as matched although that route has no builder. The router
    // must cope with a match that gives no page and show the error page instead.
    void redirectOnlyRouteToItselfShowsErrorPage() {
        Router router(chainTable());
        router.go(QStringLiteral("/self"));
        QVERIFY(qobject_cast<RouteErrorPage*>(router.currentWidget()));
    }

    void startsAtDashboard_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("page");
        QTest::newRow("signed in")
            << true << QStringLiteral("/dashboard") << QStringLiteral("DashboardScreen");
        QTest::newRow("signed out")
            << false << QStringLiteral("/login") << QStringLiteral("LoginScreen");
    }

    // There is no call to go(): the router opens its initial location by itself. Signed out, the
    // chain still begins with "/dashboard" and only then leads to "/login".
    void startsAtDashboard() {
        QFETCH(bool, signedIn);
        QFETCH(QString, path);
        QFETCH(QString, page);
        state::ProviderContainer container;
        auto router = routerFor(container, signedIn);
        QCOMPARE(router->resolution().chain.first(), QStringLiteral("/dashboard"));
        QCOMPARE(router->path(), path);
        QCOMPARE(shown(*router).page->objectName(), page);
    }

    // Follows the router through two sign-ins and a sign-out. Only weak pointers are held here, so
    // expired() shows that the container and the pages have let go of the old router; one shared
    // pointer kept in the test would make these checks fail.
    void newRouterOnEveryAuthReplacement() {
        state::ProviderContainer container;
        QVERIFY(useUnreachableService(container));
        // Counts replacements only: the first router is not one of them, so two sign-ins give 2.
        // The count is compared before the sign-out, which would add to it.
        QSignalSpy replaced(&container.element(routerProvider),
                            &state::ProviderElementBase::changed);
        std::weak_ptr<Router> first = container.read(routerProvider);
        QPointer<QWidget> firstWidget = first.lock()->currentWidget();
        QCOMPARE(first.lock()->path(), QStringLiteral("/login"));

        signIn(container);
        std::weak_ptr<Router> second = container.read(routerProvider);
        QVERIFY(first.expired()); // the old router is dropped
        QCOMPARE(second.lock()->path(), QStringLiteral("/dashboard"));
        // Dropping the router only schedules its widget for deletion, so the QPointer turns null
        // after this and not before.
        flushDeletes();
        QVERIFY(!firstWidget); // and its page with it

        // A replacement with an equal state still counts.
        signIn(container);
        std::weak_ptr<Router> third = container.read(routerProvider);
        QVERIFY(second.expired());
        QCOMPARE(third.lock()->path(), QStringLiteral("/dashboard"));
        QCOMPARE(replaced.count(), 2);

        authProvider.notifier(container).logout();
        // Sign-out calls the service first and finishes later, so the check has to wait with the
        // event loop running. The refused connection keeps that wait short and must not stop the
        // sign-out.
        QTRY_VERIFY(!container.read(authProvider).isAuthenticated);
        QVERIFY(third.expired());
        QCOMPARE(container.read(routerProvider)->path(), QStringLiteral("/login"));
    }

    void goReplacesLocation() {
        state::ProviderContainer container;
        auto router = routerFor(container, true);
        // The spy starts after the router is built, so the first page is not counted and the
        // numbers below are those of the navigations alone.
        QSignalSpy changed(router.get(), &Router::pageChanged);
        const Shown start = shown(*router);
        QPointer<QWidget> dashboard = start.page;

        router->go(QStringLiteral("/inventory/stock"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(router->path(), QStringLiteral("/inventory/stock"));
        const Shown stock = shown(*router);
        // The frame stays (and keeps its own state); only the page is replaced.
        QCOMPARE(stock.top, start.top);
        QCOMPARE(stock.page->objectName(), QStringLiteral("StockOverviewScreen"));
        QCOMPARE(stock.shell->currentRoute(), QStringLiteral("/inventory/stock"));
        // The replaced page is deleted later, not inside go(). From here on start.page must not be
        // used, while start.top still points to the living frame.
        flushDeletes();
        QVERIFY(!dashboard);

        // Same place again: nothing to do, the page keeps its state.
        router->go(QStringLiteral("/inventory/stock"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(router->currentWidget(), stock.top);
        QCOMPARE(shown(*router).page, stock.page);

        // The shell navigates through the router.
        stock.shell->navigate(QStringLiteral("/sales"));
        QCOMPARE(changed.count(), 2);
        QCOMPARE(router->path(), QStringLiteral("/warehouse/dispatch"));
        QCOMPARE(shown(*router).page->objectName(), QStringLiteral("DispatchScreen"));

        // Leaving the shell drops the frame.
        QPointer<QWidget> frame = stock.top;
        router->go(QStringLiteral("/warehouse"));
        QCOMPARE(changed.count(), 3);
        QVERIFY(qobject_cast<RouteErrorPage*>(router->currentWidget()));
        flushDeletes();
        QVERIFY(!frame);

        // And coming back builds a new one.
        router->go(QStringLiteral("/dashboard"));
        QVERIFY(shown(*router).shell);
    }

    void logoutFromShell() {
        state::ProviderContainer container;
        QVERIFY(useUnreachableService(container));

        // This shared pointer keeps the old router alive past the sign-out, and with it the shell
        // used below. It also makes the comparison with the next router sound, as the address
        // cannot be used again while the old one exists.
        auto router = routerFor(container, true);
        ResponsiveLayout* shell = shown(*router).shell;
        QVERIFY(shell);
        shell->logout();
        QTRY_VERIFY(!container.read(authProvider).isAuthenticated);
        auto next = container.read(routerProvider);
        QVERIFY(next != router);
        QCOMPARE(next->path(), QStringLiteral("/login"));
        QCOMPARE(next->currentWidget()->objectName(), QStringLiteral("LoginScreen"));
        // A router that is gone no longer navigates for its old frame.
        router.reset();
        shell->navigate(QStringLiteral("/settings"));
        QCOMPARE(next->path(), QStringLiteral("/login"));
    }
};

// Supplies main() with a QApplication, which the widgets need. The test class is declared in a
// .cpp file, so the code moc makes for it has to be included below the class.
QTEST_MAIN(TestRouter)
#include "TestRouter.moc"
