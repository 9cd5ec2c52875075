/*
 * Builds the client's route table with a concrete screen behind each page path, for one fixed
 * sign-in state. The helpers wrap screen classes into builders that run when a route is shown, so
 * making the table creates no widgets. A navigation passes the sign-in redirect, then a route's
 * own redirect or page, and the shell builder puts pages into a ResponsiveLayout that is reused
 * from one page to the next. Builders and callbacks keep a reference to the provider container,
 * which must therefore outlive the table and the widgets made from it.
 */
#include "core/router/AppRouter.h"

#include "core/router/RouteErrorPage.h"
#include "core/shell/ResponsiveLayout.h"
#include "features/auth/presentation/LoginScreen.h"
#include "features/catalog/presentation/brands/BrandsScreen.h"
#include "features/catalog/presentation/categories/CategoriesScreen.h"
#include "features/catalog/presentation/editor/AddProductScreen.h"
#include "features/catalog/presentation/overview/CatalogScreen.h"
#include "features/catalog/presentation/products/ProductsScreen.h"
#include "features/catalog/presentation/units/UnitsScreen.h"
#include "features/dashboard/presentation/DashboardScreen.h"
#include "features/governance/presentation/ApprovalCenterScreen.h"
#include "features/inventory/presentation/CycleCountScreen.h"
#include "features/inventory/presentation/InventoryScreen.h"
#include "features/inventory/presentation/LowStockScreen.h"
#include "features/inventory/presentation/StockAdjustmentScreen.h"
#include "features/inventory/presentation/StockOverviewScreen.h"
#include "features/inventory/presentation/StockTransferScreen.h"
#include "features/procurement/presentation/AddSupplierScreen.h"
#include "features/procurement/presentation/NewPurchaseOrderScreen.h"
#include "features/procurement/presentation/NewPurchaseRequestScreen.h"
#include "features/procurement/presentation/OfflineReceivingScreen.h"
#include "features/procurement/presentation/ProcurementScreen.h"
#include "features/procurement/presentation/PurchaseOrdersScreen.h"
#include "features/procurement/presentation/PurchaseRequestsScreen.h"
#include "features/procurement/presentation/SupplierPaymentsScreen.h"
#include "features/procurement/presentation/SuppliersScreen.h"
#include "features/reports/presentation/InventoryHealthReportScreen.h"
#include "features/reports/presentation/InventoryReportScreen.h"
#include "features/reports/presentation/ReservationReportScreen.h"
#include "features/settings/presentation/ContinuityScreen.h"
#include "features/settings/presentation/SettingsScreen.h"
#include "features/warehouse/presentation/AddBinScreen.h"
#include "features/warehouse/presentation/DispatchScreen.h"
#include "features/warehouse/presentation/InventoryExceptionScreen.h"
#include "features/warehouse/presentation/LocationsScreen.h"
#include "features/warehouse/presentation/ReceiveGoodsScreen.h"
#include "features/warehouse/presentation/WarehouseLayoutScreen.h"
#include "features/warehouse/presentation/WarehouseListScreen.h"
#include "features/warehouse/presentation/WarehouseMasterScreen.h"

#include <QCoroTask>

namespace kiv {

namespace {

// These strings are made during static initialisation, so appRouteTable() must not be called from
// a static initialiser in another source file, where they might not exist yet.
const QString loginPath = QStringLiteral("/login");
const QString dashboardPath = QStringLiteral("/dashboard");

// A fresh page on every navigation to the route.
template <class Page> PageBuilder build(state::ProviderContainer& container) {
    // The container is captured by reference and handed to each new page; the route's state is
    // ignored, so a screen that needs a parameter from its path has to use buildEditor or a lambda
    // of its own.
    return [&container](const RouteState&) -> QWidget* { return new Page(container); };
}

// An editor: a new record without the "id" parameter, else the record with that id.
template <class Page> PageBuilder buildEditor(state::ProviderContainer& container) {
    return [&container](const RouteState& state) -> QWidget* {
        std::optional<QString> id;
        // One screen class serves both the adding and the editing route:
        // "/catalog/edit-product/:id" names the parameter looked up here, "/catalog/add-product"
        // does not, and its screen gets no id. The text is passed on unchecked, so the screen must
        // cope with an id that matches no record.
        if (auto it = state.params.constFind(QStringLiteral("id")); it != state.params.cend())
            id = *it;
        return new Page(container, id);
    };
}

// Runs on after the click that started it; nothing of it may reach the event loop.
QCoro::Task<> signOut(state::ProviderContainer& container) {
    try {
        // The coroutine holds only a reference to the container across this suspension, so the
        // container has to live until the logout has finished.
        co_await authProvider.notifier(container).logout();
    } catch (const std::exception& e) {
        qWarning("Sign-out failed: %s", e.what());
    }
}

ShellBuilder shellBuilder(state::ProviderContainer& container) {
    return [&container](Router& router, const RouteState& state, PageFactory buildPage,
                        QWidget* previousFrame) -> QWidget* {
        // The frame of the previous page is kept when it is already a ResponsiveLayout: only its
        // page and the current path change, and the rest of the shell is not rebuilt. A null frame
        // or a widget of another class makes the cast give null, and a new layout is made below.
        if (auto* layout = qobject_cast<ResponsiveLayout*>(previousFrame)) {
            layout->setPage(std::move(buildPage), state.path);
            return layout;
        }
        // The layout's callback may run after the router is gone, since routerProvider makes a new
        // router whenever the sign-in state is replaced. The QPointer then reads null and the
        // navigation is dropped instead of reaching a deleted object.
        QPointer<Router> guard(&router);
        return new ResponsiveLayout(
            container, std::move(buildPage), sidebarGroups(), state.path,
            [guard](const QString& route) {
                if (guard)
                    guard->go(route);
            },
            [&container] { return signOut(container); });
    };
}

} // namespace

// Of auth only the signed-in flag goes into the table, as a copy. The table does not follow later
// changes; a new sign-in state needs a new table, which is what routerProvider makes.
RouteTable appRouteTable(state::ProviderContainer& c, const AuthState& auth) {
    const auto page = [](const char* path, PageBuilder builder) {
        return Route::page(QString::fromLatin1(path), std::move(builder));
    };
    const auto redirect = [](const char* path, const char* target) {
        return Route::redirect(QString::fromLatin1(path), QString::fromLatin1(target));
    };
    // One builder serves two paths, "/warehouse/receive" and "/procurement/receipt"; each visit
    // still gets a page of its own.
    const PageBuilder receiveGoods = build<ReceiveGoodsScreen>(c);

    RouteTable table;
    // Redirects may lead to other redirects: "/sales/customers" goes to "/fulfillment/orders" and
    // from there to "/warehouse/dispatch". Such chains take two steps at most here, and a new one
    // must stay within redirectLimit below. PurchaseOrdersScreen has its own lambda because its
    // constructor takes a second argument that build() does not pass.
    table.routes = {
        Route::page(loginPath, build<LoginScreen>(c), false),
        page("/dashboard", build<DashboardScreen>(c)),
        page("/catalog/products", build<ProductsScreen>(c)),
        page("/catalog/add-product", buildEditor<AddProductScreen>(c)),
        page("/catalog/edit-product/:id", buildEditor<AddProductScreen>(c)),
        page("/catalog/categories", build<CategoriesScreen>(c)),
        page("/catalog/brands", build<BrandsScreen>(c)),
        redirect("/catalog/units", "/settings/units"),
        page("/catalog", build<CatalogScreen>(c)),
        page("/inventory/stock", build<StockOverviewScreen>(c)),
        page("/inventory/adjustments", build<StockAdjustmentScreen>(c)),
        page("/inventory/transfer", build<StockTransferScreen>(c)),
        page("/inventory/low-stock", build<LowStockScreen>(c)),
        page("/inventory/cycle-count", build<CycleCountScreen>(c)),
        page("/inventory", build<InventoryScreen>(c)),
        page("/approvals", build<ApprovalCenterScreen>(c)),
        page("/warehouse/list", build<WarehouseListScreen>(c)),
        page("/warehouse/add", buildEditor<WarehouseMasterScreen>(c)),
        page("/warehouse/edit/:id", buildEditor<WarehouseMasterScreen>(c)),
        page("/warehouse/locations", build<LocationsScreen>(c)),
        page("/warehouse/locations/add", buildEditor<AddBinScreen>(c)),
        page("/warehouse/locations/edit/:id", buildEditor<AddBinScreen>(c)),
        page("/warehouse/layout", build<WarehouseLayoutScreen>(c)),
        page("/warehouse/receive", receiveGoods),
        page("/warehouse/dispatch", build<DispatchScreen>(c)),
        page("/warehouse/exceptions", build<InventoryExceptionScreen>(c)),
        page("/procurement/orders",
             [&c](const RouteState&) -> QWidget* { return new PurchaseOrdersScreen(c, false); }),
        page("/procurement/new-order", build<NewPurchaseOrderScreen>(c)),
        page("/procurement/requests", build<PurchaseRequestsScreen>(c)),
        page("/procurement/new-request", build<NewPurchaseRequestScreen>(c)),
        page("/procurement/suppliers", build<SuppliersScreen>(c)),
        page("/procurement/add-supplier", buildEditor<AddSupplierScreen>(c)),
        page("/procurement/edit-supplier/:id", buildEditor<AddSupplierScreen>(c)),
        page("/procurement/receipt", receiveGoods),
        page("/procurement/receiving-drafts", build<OfflineReceivingScreen>(c)),
        page("/procurement/payments", build<SupplierPaymentsScreen>(c)),
        page("/procurement", build<ProcurementScreen>(c)),
        redirect("/fulfillment/orders", "/warehouse/dispatch"),
        redirect("/fulfillment/exceptions", "/warehouse/dispatch"),
        redirect("/sales/orders", "/fulfillment/orders"),
        redirect("/sales/sync", "/fulfillment/exceptions"),
        redirect("/sales/customers", "/fulfillment/orders"),
        redirect("/sales", "/fulfillment/orders"),
        redirect("/fulfillment", "/fulfillment/orders"),
        page("/reports/inventory", build<InventoryReportScreen>(c)),
        page("/reports/inventory-health", build<InventoryHealthReportScreen>(c)),
        page("/reports/stock-movement", build<ReservationReportScreen>(c)),
        redirect("/reports/purchase", "/reports/inventory"),
        redirect("/reports/sales", "/reports/inventory"),
        redirect("/reports/audit", "/reports/inventory"),
        page("/settings", build<SettingsScreen>(c)),
        page("/settings/units", build<UnitsScreen>(c)),
        page("/settings/offline-activity", build<ContinuityScreen>(c)),
    };
    table.shell = shellBuilder(c);
    table.errorPage = [&c](const Resolution& resolution) -> QWidget* {
        return new RouteErrorPage(resolution, &c);
    };
    // The flag is copied into the closure because auth is a reference that the closure may
    // outlive. Signed out, the answer is "/login" for every location, "/login" itself included;
    // signed in, only "/login" is sent on, to the dashboard.
    table.redirect = [signedIn =
                          auth.isAuthenticated](const RouteState& state) -> std::optional<QString> {
        if (!signedIn)
            return loginPath;
        if (state.path == loginPath)
            return dashboardPath;
        return std::nullopt;
    };
    // This holds for both sign-in states: signed out, the redirect above turns the first
    // "/dashboard" into "/login".
    table.initialLocation = dashboardPath;
    table.redirectLimit = 5;
    return table;
}

} // namespace kiv
