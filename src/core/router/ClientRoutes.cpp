/*
 * Builds the client's route table from page builders supplied by the caller, so that the paths are
 * fixed here while the screens come from outside. Each page path is looked up once, while the
 * table is made, and a path without a builder gets an error page instead. Redirects, the sign-in
 * gate and the shell are set up here as well; the shell's layouts share the session object of the
 * setup. The container is kept by reference and must outlive the table.
 */
#include "core/router/ClientRoutes.h"

#include "core/router/RouteErrorPage.h"
#include "core/router/Router.h"
#include "core/shell/ResponsiveLayout.h"

namespace kiv {

namespace {

const QString loginPath = QStringLiteral("/login");
const QString dashboardPath = QStringLiteral("/dashboard");

// The builder holds a share of the session and gives one to each layout it makes, so the session
// lives as long as any of them needs it. As in AppRouter.cpp, an existing layout is reused and
// only its page and path are replaced.
ShellBuilder shellBuilder(state::ProviderContainer& container,
                          std::shared_ptr<const ShellSession> session) {
    return [&container, session = std::move(session)](Router& router, const RouteState& state,
                                                      PageFactory buildPage,
                                                      QWidget* previousFrame) -> QWidget* {
        if (auto* layout = qobject_cast<ResponsiveLayout*>(previousFrame)) {
            layout->setPage(std::move(buildPage), state.path);
            return layout;
        }
        QPointer<Router> guard(&router);
        return new ResponsiveLayout(
            container, std::move(buildPage), sidebarGroups(), state.path,
            [guard](const QString& route) {
                if (guard)
                    guard->go(route);
            },
            session);
    };
}

} // namespace

RouteTable clientRouteTable(state::ProviderContainer& c, ClientRouteSetup setup) {
    // setup is captured by reference, which is sound only because builderOf is called solely while
    // the table is made. The fallback it returns outlives this call and so captures nothing but
    // the container.
    const auto builderOf = [&c, &setup](const QString& path) -> PageBuilder {
        if (PageBuilder builder = setup.pages.value(path))
            return builder;
        return [&c](const RouteState& state) -> QWidget* {
            Resolution missing;
            missing.state = state;
            // The error page gets a chain of one entry, the location asked for, as if the route
            // had failed to resolve without a redirect.
            missing.chain = {state.location};
            return new RouteErrorPage(missing, &c);
        };
    };
    // The route pattern doubles as the key into setup.pages, so an editor has to be supplied under
    // "/catalog/edit-product/:id" exactly, with the placeholder and not with an actual id.
    const auto page = [&builderOf](const char* path) {
        const QString route = QString::fromLatin1(path);
        return Route::page(route, builderOf(route));
    };
    const auto redirect = [](const char* path, const char* target) {
        return Route::redirect(QString::fromLatin1(path), QString::fromLatin1(target));
    };
    RouteTable table;
    // The same paths and redirects as in appRouteTable(); a change to one list needs the same
    // change in the other. A builder supplied for a path not listed here is never used.
    table.routes = {
        Route::page(loginPath, builderOf(loginPath), false),
        page("/dashboard"),
        page("/catalog/products"),
        page("/catalog/add-product"),
        page("/catalog/edit-product/:id"),
        page("/catalog/categories"),
        page("/catalog/brands"),
        redirect("/catalog/units", "/settings/units"),
        page("/catalog"),
        page("/inventory/stock"),
        page("/inventory/adjustments"),
        page("/inventory/transfer"),
        page("/inventory/low-stock"),
        page("/inventory/cycle-count"),
        page("/inventory"),
        page("/approvals"),
        page("/warehouse/list"),
        page("/warehouse/add"),
        page("/warehouse/edit/:id"),
        page("/warehouse/locations"),
        page("/warehouse/locations/add"),
        page("/warehouse/locations/edit/:id"),
        page("/warehouse/layout"),
        page("/warehouse/receive"),
        page("/warehouse/dispatch"),
        page("/warehouse/exceptions"),
        page("/procurement/orders"),
        page("/procurement/new-order"),
        page("/procurement/requests"),
        page("/procurement/new-request"),
        page("/procurement/suppliers"),
        page("/procurement/add-supplier"),
        page("/procurement/edit-supplier/:id"),
        page("/procurement/receipt"),
        page("/procurement/receiving-drafts"),
        page("/procurement/payments"),
        page("/procurement"),
        redirect("/fulfillment/orders", "/warehouse/dispatch"),
        redirect("/fulfillment/exceptions", "/warehouse/dispatch"),
        redirect("/sales/orders", "/fulfillment/orders"),
        redirect("/sales/sync", "/fulfillment/exceptions"),
        redirect("/sales/customers", "/fulfillment/orders"),
        redirect("/sales", "/fulfillment/orders"),
        redirect("/fulfillment", "/fulfillment/orders"),
        page("/reports/inventory"),
        page("/reports/inventory-health"),
        page("/reports/stock-movement"),
        redirect("/reports/purchase", "/reports/inventory"),
        redirect("/reports/sales", "/reports/inventory"),
        redirect("/reports/audit", "/reports/inventory"),
        page("/settings"),
        page("/settings/units"),
        page("/settings/offline-activity"),
    };
    table.shell = shellBuilder(c, setup.session);
    table.errorPage = [&c](const Resolution& resolution) -> QWidget* {
        return new RouteErrorPage(resolution, &c);
    };
    // The flag is copied, as setup ends with this call; a changed sign-in state therefore needs a
    // new table.
    table.redirect = [signedIn =
                          setup.signedIn](const RouteState& state) -> std::optional<QString> {
        if (!signedIn)
            return loginPath;
        if (state.path == loginPath)
            return dashboardPath;
        return std::nullopt;
    };
    table.initialLocation = dashboardPath;
    table.redirectLimit = 5;
    return table;
}

} // namespace kiv
