/*
 * Expected navigation marks for the shell's paths, kept as plain data so that several tests can
 * loop over the same list. A row ties a path to the sidebar group that should be marked and, where
 * the page has its own sidebar entry, to that entry. The array is an inline constant, so including
 * the header in more than one source file gives one shared definition.
 */
#pragma once

#include <QString>

namespace kiv::testing {

// Every page path of the shell with the group it marks (index into the sidebar table) and
// the entry it marks (null: only its group).
struct ShellRoute {
    // Edit pages carry a sample id as the last part, as in /catalog/edit-product/p-17, because the
    // path is matched as a whole string.
    const char* path;
    // Zero-based, and not rising through the table: /approvals has 6 but stands between groups 2
    // and 3.
    int group;
    // Where it is set it equals path. A null must be checked before it is turned into a string.
    const char* item;
};

inline const ShellRoute shellRoutes[] = {
    {"/dashboard", 0, nullptr},
    {"/catalog/products", 1, "/catalog/products"},
    {"/catalog/add-product", 1, "/catalog/add-product"},
    {"/catalog/edit-product/p-17", 1, nullptr},
    {"/catalog/categories", 1, "/catalog/categories"},
    {"/catalog/brands", 1, "/catalog/brands"},
    {"/catalog", 1, nullptr},
    {"/inventory/stock", 2, "/inventory/stock"},
    {"/inventory/adjustments", 2, "/inventory/adjustments"},
    {"/inventory/transfer", 2, "/inventory/transfer"},
    {"/inventory/low-stock", 2, "/inventory/low-stock"},
    {"/inventory/cycle-count", 2, "/inventory/cycle-count"},
    {"/inventory", 2, nullptr},
    {"/approvals", 6, nullptr},
    {"/warehouse/list", 3, "/warehouse/list"},
    {"/warehouse/add", 3, nullptr},
    {"/warehouse/edit/wh-3", 3, nullptr},
    {"/warehouse/locations", 3, "/warehouse/locations"},
    {"/warehouse/locations/add", 3, nullptr},
    {"/warehouse/locations/edit/bin-9", 3, nullptr},
    {"/warehouse/layout", 3, "/warehouse/layout"},
    {"/warehouse/receive", 3, "/warehouse/receive"},
    {"/warehouse/dispatch", 3, "/warehouse/dispatch"},
    {"/warehouse/exceptions", 3, "/warehouse/exceptions"},
    {"/procurement/orders", 4, "/procurement/orders"},
    {"/procurement/new-order", 4, nullptr},
    {"/procurement/requests", 4, "/procurement/requests"},
    {"/procurement/new-request", 4, nullptr},
    {"/procurement/suppliers", 4, "/procurement/suppliers"},
    {"/procurement/add-supplier", 4, nullptr},
    {"/procurement/edit-supplier/sup-4", 4, nullptr},
    {"/procurement/receipt", 4, "/procurement/receipt"},
    {"/procurement/receiving-drafts", 4, "/procurement/receiving-drafts"},
    {"/procurement/payments", 4, "/procurement/payments"},
    {"/procurement", 4, nullptr},
    {"/reports/inventory", 5, "/reports/inventory"},
    {"/reports/inventory-health", 5, "/reports/inventory-health"},
    {"/reports/stock-movement", 5, "/reports/stock-movement"},
    {"/settings", 7, "/settings"},
    {"/settings/units", 7, "/settings/units"},
    {"/settings/offline-activity", 7, "/settings/offline-activity"},
};

} // namespace kiv::testing
