/*
 * Fixed strings of the supplier list page: what the user reads, the routes to the supplier editor,
 * and the names by which widgets and menu entries are found. Visible wording and lookup names are
 * separate constants, so a text can change without breaking a lookup.
 */
#pragma once

#include <QString>

// The texts and object names of the suppliers page, read by the page and its tests alike.
namespace kiv::suppliers_page {

inline const QString title = QStringLiteral("Suppliers");
inline const QString subtitle =
    QStringLiteral("Maintain vendor contacts, performance signals, and purchasing relationships.");
inline const QString addSupplier = QStringLiteral("Add Supplier");
inline const QString addLocation = QStringLiteral("/procurement/add-supplier");
// %1 takes the supplier's id, already encoded as one path segment: id "s42" gives
// "/procurement/edit-supplier/s42".
inline const QString editLocation = QStringLiteral("/procurement/edit-supplier/%1");
inline const QString loadFailedTitle = QStringLiteral("Suppliers could not be loaded");
inline const QString searchHint = QStringLiteral("Search supplier, contact, email or phone");
inline const QString emptyText = QStringLiteral("No suppliers match your search.");
inline const QString menuTooltip = QStringLiteral("Supplier actions");
inline const QString editEntry = QStringLiteral("Edit supplier");
inline const QString blockEntry = QStringLiteral("Block supplier");
// Replaces blockEntry in the menu of a blocked supplier; the two are never shown together.
inline const QString reactivateEntry = QStringLiteral("Reactivate supplier");
inline const QString archiveEntry = QStringLiteral("Archive supplier");
inline const QString statusUpdated = QStringLiteral("Supplier status updated.");
inline const QString statusFailed = QStringLiteral("Unable to update supplier status.");
// Shown when a status change is asked for while the new store's list is still loading.
inline const QString waitForReload =
    QStringLiteral("The store was changed: wait until its suppliers have loaded.");

// Object names.
inline const QString page = QStringLiteral("SuppliersScreen");
inline const QString prefix = QStringLiteral("suppliers");
inline const QString addButton = QStringLiteral("suppliersAddButton");
inline const QString searchField = QStringLiteral("suppliersSearch");
inline const QString selection = QStringLiteral("suppliersSelection");
inline const QString table = QStringLiteral("suppliersTable");
inline const QString loadingBar = QStringLiteral("suppliersLoadingBar");
inline const QString errorStrip = QStringLiteral("suppliersErrorStrip");
inline const QString empty = QStringLiteral("suppliersEmpty");
// Each row's menu gets this same name, so the name alone does not tell which supplier a button
// belongs to.
inline const QString rowMenu = QStringLiteral("supplierRowMenuButton");
// Keys of the row menu's entries.
inline const QString editKey = QStringLiteral("edit");
// Stays the same when the entry reads "Reactivate supplier", so a lookup by key works in both
// states.
inline const QString blockKey = QStringLiteral("block");
inline const QString archiveKey = QStringLiteral("archive");

} // namespace kiv::suppliers_page
