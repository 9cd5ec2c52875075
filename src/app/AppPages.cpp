/*
 * Maps each route of the application to a function that makes its page. The templates build and
 * buildEditor turn a screen class into such a function, the second also passing on the record id
 * from the route; appPages registers the shell's warm-up steps and then returns the whole table.
 * No screen is constructed while the table is built: that happens when a builder is called with a
 * RouteState. The builders all hold the same container by reference, so it has to outlive the
 * table and any copy of a builder taken from it.
 */
#include "app/AppPages.h"

#include "features/auth/presentation/LoginScreen.h"
#include "features/catalog/presentation/brands/BrandsScreen.h"
#include "features/catalog/presentation/categories/CategoriesScreen.h"
#include "features/catalog/presentation/editor/AddProductScreen.h"
#include "features/catalog/presentation/overview/CatalogScreen.h"
#include "features/catalog/presentation/products/ProductsScreen.h"
#include "features/catalog/presentation/units/UnitsScreen.h"
#include "features/dashboard/presentation/DashboardScreen.h"
#include "features/governance/presentation/approvals/ApprovalCenterScreen.h"
#include "features/inventory/presentation/adjustments/StockAdjustmentScreen.h"
#include "features/inventory/presentation/cyclecount/CycleCountScreen.h"
#include "features/inventory/presentation/inventory/InventoryScreen.h"
#include "features/inventory/presentation/lowstock/LowStockScreen.h"
#include "features/inventory/presentation/overview/StockOverviewScreen.h"
#include "features/inventory/presentation/transfer/StockTransferScreen.h"
#include "features/procurement/presentation/neworder/NewPurchaseOrderScreen.h"
#include "features/procurement/presentation/newrequest/NewPurchaseRequestScreen.h"
#include "features/procurement/presentation/orders/PurchaseOrdersScreen.h"
#include "features/procurement/presentation/overview/ProcurementScreen.h"
#include "features/procurement/presentation/payments/SupplierPaymentsScreen.h"
#include "features/procurement/presentation/receiving-drafts/OfflineReceivingScreen.h"
#include "features/procurement/presentation/requests/PurchaseRequestsScreen.h"
#include "features/procurement/presentation/supplier_editor/AddSupplierScreen.h"
#include "features/procurement/presentation/suppliers/SuppliersScreen.h"
#include "features/reports/presentation/health/InventoryHealthReportScreen.h"
#include "features/reports/presentation/reservations/ReservationReportScreen.h"
#include "features/reports/presentation/valuation/InventoryReportScreen.h"
#include "features/settings/presentation/continuity/ContinuityScreen.h"
#include "features/settings/presentation/settings/SettingsScreen.h"
#include "features/warehouse/presentation/bins/AddBinScreen.h"
#include "features/warehouse/presentation/dispatch/DispatchScreen.h"
#include "features/warehouse/presentation/exceptions/InventoryExceptionScreen.h"
#include "features/warehouse/presentation/layout/WarehouseLayoutScreen.h"
#include "features/warehouse/presentation/locations/LocationsScreen.h"
#include "features/warehouse/presentation/receiving/ReceiveGoodsScreen.h"
#include "features/warehouse/presentation/warehouses/WarehouseListScreen.h"
#include "features/warehouse/presentation/warehouses/WarehouseMasterScreen.h"

namespace kiv {

namespace {

// A fresh page on every navigation to the route.
template <class Page> PageBuilder build(state::ProviderContainer& container) {
    // The route's state is ignored, so these pages cannot see parameters. The page is created
    // without a parent and handed over as a raw pointer: whoever calls the builder must give it an
    // owner.
    return [&container](const RouteState&) -> QWidget* { return new Page(container); };
}

// An editor: a new record without the "id" parameter, else the record with that id.
template <class Page> PageBuilder buildEditor(state::ProviderContainer& container) {
    // The parameters are read when the builder is called and not when the table is made, so one
    // builder serves any number of records.
    return [&container](const RouteState& state) -> QWidget* {
        // Left unset for a new record. That differs from an "id" that is present but empty, which
        // is passed on as an empty text.
        std::optional<QString> id;
        // With "7" stored under "id" the page is given "7"; a route such as /warehouse/add, whose
        // pattern has no :id, normally leaves the parameter out and the page gets no id. The
        // lookup and the test share one iterator, so the hash is searched once.
        if (auto it = state.params.constFind(QStringLiteral("id")); it != state.params.cend())
            id = *it;
        // A screen used with buildEditor therefore needs a constructor taking the container and an
        // optional id, where build needs one taking the container alone.
        return new Page(container, id);
    };
}

} // namespace

// Has a side effect besides returning the table: each call runs the warm-up registrations again,
// so it is meant to be called once, at startup. The container is kept by reference in the returned
// functions and must not be a temporary.
QHash<QString, PageBuilder> appPages(state::ProviderContainer& c) {
    // Before the shell is made, which starts its idle warm-up with these steps in it.
    WarehouseLayoutScreen::addShellWarmUp();
    SupplierPaymentsScreen::addShellWarmUp();
    PurchaseRequestsScreen::addShellWarmUp();
    // Receiving is reachable under both the warehouse and the procurement routes. The two entries
    // share this builder but not a page: each call makes a new screen.
    const PageBuilder receiveGoods = build<ReceiveGoodsScreen>(c);
    // A QHash has no order, so the sequence of entries here cannot decide which pattern wins;
    // whoever matches a path must tell /catalog from /catalog/products by the pattern itself. The
    // keys are patterns, with :id standing for a part of the path, and a repeated key would
    // silently replace the earlier entry. Add and edit routes name the same editor class, so both
    // modes change together. Purchase orders use a lambda of their own because that screen takes a
    // second argument, which build does not pass.
    return {
        {QStringLiteral("/login"), build<LoginScreen>(c)},
        {QStringLiteral("/dashboard"), build<DashboardScreen>(c)},
        {QStringLiteral("/catalog/products"), build<ProductsScreen>(c)},
        {QStringLiteral("/catalog/add-product"), buildEditor<AddProductScreen>(c)},
        {QStringLiteral("/catalog/edit-product/:id"), buildEditor<AddProductScreen>(c)},
        {QStringLiteral("/catalog/categories"), build<CategoriesScreen>(c)},
        {QStringLiteral("/catalog/brands"), build<BrandsScreen>(c)},
        {QStringLiteral("/catalog"), build<CatalogScreen>(c)},
        {QStringLiteral("/inventory/stock"), build<StockOverviewScreen>(c)},
        {QStringLiteral("/inventory/adjustments"), build<StockAdjustmentScreen>(c)},
        {QStringLiteral("/inventory/transfer"), build<StockTransferScreen>(c)},
        {QStringLiteral("/inventory/low-stock"), build<LowStockScreen>(c)},
        {QStringLiteral("/inventory/cycle-count"), build<CycleCountScreen>(c)},
        {QStringLiteral("/inventory"), build<InventoryScreen>(c)},
        {QStringLiteral("/approvals"), build<ApprovalCenterScreen>(c)},
        {QStringLiteral("/warehouse/list"), build<WarehouseListScreen>(c)},
        {QStringLiteral("/warehouse/add"), buildEditor<WarehouseMasterScreen>(c)},
        {QStringLiteral("/warehouse/edit/:id"), buildEditor<WarehouseMasterScreen>(c)},
        {QStringLiteral("/warehouse/locations"), build<LocationsScreen>(c)},
        {QStringLiteral("/warehouse/locations/add"), buildEditor<AddBinScreen>(c)},
        {QStringLiteral("/warehouse/locations/edit/:id"), buildEditor<AddBinScreen>(c)},
        {QStringLiteral("/warehouse/layout"), build<WarehouseLayoutScreen>(c)},
        {QStringLiteral("/warehouse/receive"), receiveGoods},
        {QStringLiteral("/warehouse/dispatch"), build<DispatchScreen>(c)},
        {QStringLiteral("/warehouse/exceptions"), build<InventoryExceptionScreen>(c)},
        {QStringLiteral("/procurement/orders"),
         [&c](const RouteState&) -> QWidget* { return new PurchaseOrdersScreen(c, false); }},
        {QStringLiteral("/procurement/new-order"), build<NewPurchaseOrderScreen>(c)},
        {QStringLiteral("/procurement/requests"), build<PurchaseRequestsScreen>(c)},
        {QStringLiteral("/procurement/new-request"), build<NewPurchaseRequestScreen>(c)},
        {QStringLiteral("/procurement/suppliers"), build<SuppliersScreen>(c)},
        {QStringLiteral("/procurement/add-supplier"), buildEditor<AddSupplierScreen>(c)},
        {QStringLiteral("/procurement/edit-supplier/:id"), buildEditor<AddSupplierScreen>(c)},
        {QStringLiteral("/procurement/receipt"), receiveGoods},
        {QStringLiteral("/procurement/receiving-drafts"), build<OfflineReceivingScreen>(c)},
        {QStringLiteral("/procurement/payments"), build<SupplierPaymentsScreen>(c)},
        {QStringLiteral("/procurement"), build<ProcurementScreen>(c)},
        {QStringLiteral("/reports/inventory"), build<InventoryReportScreen>(c)},
        {QStringLiteral("/reports/inventory-health"), build<InventoryHealthReportScreen>(c)},
        {QStringLiteral("/reports/stock-movement"), build<ReservationReportScreen>(c)},
        {QStringLiteral("/settings"), build<SettingsScreen>(c)},
        {QStringLiteral("/settings/units"), build<UnitsScreen>(c)},
        {QStringLiteral("/settings/offline-activity"), build<ContinuityScreen>(c)},
    };
}

} // namespace kiv
