/*
 * Builds the navigation table once and finds which group a route belongs to. A layout such as
 * TabletLayout takes the groups as a list, draws one control for each and asks firstActiveGroup()
 * which one to mark. Groups match by prefix and entries by the whole route, so the order of the
 * groups and the spelling of the routes decide behaviour, not just display.
 */
#include "core/shell/SidebarGroup.h"

namespace kiv {

// The table is built on the first call, which C++ guarantees to happen once even with several
// threads. The returned reference stays valid until static objects are destroyed at exit.
const QList<SidebarGroup>& sidebarGroups() {
    static const QList<SidebarGroup> groups = [] {
        const auto s = [](const char* text) { return QString::fromUtf8(text); };
        // Takes the route before the icon, while SidebarItem stores the icon before the route.
        // Both are strings, so a swap would compile unnoticed.
        const auto item = [&s](const char* label, const char* route, const char* icon) {
            return SidebarItem{s(label), s(icon), s(route)};
        };
        // Each group gives label, icon, active icon, route prefix, default route and entries, in
        // the order of the struct's fields. An empty last list makes hasItems() false, as for
        // Dashboard and Approvals.
        return QList<SidebarGroup>{
            {s("Dashboard"),
             s("dashboard-outlined"),
             s("dashboard"),
             s("/dashboard"),
             s("/dashboard"),
             {}},
            {s("Product Catalog"),
             s("inventory-2-outlined"),
             s("inventory-2"),
             s("/catalog"),
             s("/catalog/products"),
             {item("Products", "/catalog/products", "list"),
              item("Add Product", "/catalog/add-product", "add-box"),
              item("Categories", "/catalog/categories", "category"),
              item("Brands", "/catalog/brands", "branding-watermark")}},
            {s("Inventory"),
             s("archive-outlined"),
             s("archive"),
             s("/inventory"),
             s("/inventory/stock"),
             {item("Stock Overview", "/inventory/stock", "bar-chart"),
              item("Stock Adjustments", "/inventory/adjustments", "tune"),
              item("Stock Transfer", "/inventory/transfer", "swap-horiz"),
              item("Low Stock Alerts", "/inventory/low-stock", "warning"),
              item("Cycle Count", "/inventory/cycle-count", "fact-check")}},
            {s("Warehouse"),
             s("warehouse-outlined"),
             s("warehouse"),
             s("/warehouse"),
             s("/warehouse/list"),
             {item("Warehouses", "/warehouse/list", "store"),
              item("Locations & Bins", "/warehouse/locations", "location-on"),
              item("Warehouse Layout", "/warehouse/layout", "map"),
              item("Receive Goods (GRN)", "/warehouse/receive", "move-to-inbox"),
              item("Dispatch & Pick", "/warehouse/dispatch", "outbox"),
              item("Returns & Replenishment", "/warehouse/exceptions", "assignment-return")}},
            {s("Procurement"),
             s("shopping-cart-outlined"),
             s("shopping-cart"),
             s("/procurement"),
             s("/procurement/orders"),
             {item("Purchase Orders", "/procurement/orders", "receipt-long"),
              item("Purchase Requests", "/procurement/requests", "post-add"),
              item("Suppliers", "/procurement/suppliers", "local-shipping"),
              item("Goods Receipt", "/procurement/receipt", "assignment-turned-in"),
              item("Receiving Drafts", "/procurement/receiving-drafts", "edit-note"),
              item("Supplier Bills & Payments", "/procurement/payments", "payments")}},
            {s("Reports"),
             s("analytics-outlined"),
             s("bar-chart"),
             s("/reports"),
             s("/reports/inventory"),
             {item("Inventory Valuation", "/reports/inventory", "inventory-2"),
              item("Inventory Health", "/reports/inventory-health", "monitor-heart"),
              item("Reservations", "/reports/stock-movement", "event-available")}},
            {s("Approvals"),
             s("approval-outlined"),
             s("approval"),
             s("/approvals"),
             s("/approvals"),
             {}},
            {s("Settings"),
             s("settings-outlined"),
             s("settings"),
             s("/settings"),
             s("/settings"),
             {item("General Settings", "/settings", "tune"),
              item("Units of Measure", "/settings/units", "straighten"),
              item("Offline Activity", "/settings/offline-activity", "cloud-upload")}},
        };
    }();
    return groups;
}

// Walks the list from the top and stops at the first prefix that fits: "/reports/inventory-health"
// passes over Inventory, whose "/inventory" is not at the start, and gives 5 for Reports. If one
// prefix ever began another, the earlier group would win.
int firstActiveGroup(const QList<SidebarGroup>& groups, const QString& currentRoute) {
    for (qsizetype i = 0; i < groups.size(); ++i) {
        if (groups[i].isActiveFor(currentRoute))
            return int(i);
    }
    // Not usable as an index; TabletLayout raises it to 0.
    return -1;
}

} // namespace kiv
