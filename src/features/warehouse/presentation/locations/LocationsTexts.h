/*
 * Gives the locations page, its drawer and its dialog their routes, visible wording and object
 * names as ready-made QString values. Each constant is inline, so the translation units that
 * include the header share one object instead of a copy each. Several strings are templates with
 * %1 and %2 markers, and they need QString::arg before they are shown or set as a name.
 */
#pragma once

#include <QString>

// Texts and object names of the locations page, its filter drawer and its label dialog,
// shared with their tests.
namespace kiv::locations {

// This path is also the beginning of the add and edit paths below, so a starts-with test matches
// all three. Telling the list page from the others takes an exact comparison.
inline const QString pageLocation = QStringLiteral("/warehouse/locations");
inline const QString addLocation = QStringLiteral("/warehouse/locations/add");
// The trailing slash lets the last path segment be appended directly: adding "7" gives
// "/warehouse/locations/edit/7".
inline const QString editPrefix = QStringLiteral("/warehouse/locations/edit/");

inline const QString title = QStringLiteral("Locations & Bins");
inline const QString subtitle = QStringLiteral("Inventory bin locations across warehouses.");
inline const QString addLabel = QStringLiteral("Add Bin Location");
inline const QString loadFailedTitle = QStringLiteral("Locations could not be loaded");
inline const QString searchLabel = QStringLiteral("Scan or find bin QR");
inline const QString searchHint = QStringLiteral("e.g. BIN-PNH-HUB-B1");
inline const QString deleteSelectedLabel = QStringLiteral("Delete Selected");
inline const QString clearSelectionLabel = QStringLiteral("Clear Selection");
inline const QString emptyText = QStringLiteral("No bin locations found.");
inline const QString unknownCode = QStringLiteral("Unknown");
inline const QString unknownName = QStringLiteral("Unknown Warehouse");
inline const QString rackText = QStringLiteral("Rack %1");
inline const QString capacityText = QStringLiteral("%1 / %2");
// Templates with two markers are best filled by one arg(a, b) call when the values are free text.
// Chained calls replace the lowest marker present, so a first value of "A%1" would have its own
// "%1" replaced by the second value, leaving "%2" on screen.
inline const QString purposeLine = QStringLiteral("%1 | Pick %2");
inline const QString unassigned = QStringLiteral("Unassigned");
// Only "%1" is a marker; the percent sign after it has no digit behind it and stays as text, so
// arg(75) gives "75% full".
inline const QString percentFull = QStringLiteral("%1% full");
inline const QString actionsTooltip = QStringLiteral("Bin actions");
inline const QString editEntry = QStringLiteral("Edit bin");
inline const QString labelEntry = QStringLiteral("View QR label");
inline const QString deleteEntry = QStringLiteral("Delete Bin");
inline const QString binDeleted = QStringLiteral("Bin \"%1\" deleted.");
inline const QString selectedDeleted = QStringLiteral("Selected bins deleted.");
inline const QString binNotDeleted = QStringLiteral("Bin \"%1\" was not deleted: %2");
// The refused count comes first and the size of the selection second: arg(2).arg(5) reads "2 of 5
// selected bins were not deleted."
inline const QString binsNotDeleted = QStringLiteral("%1 of %2 selected bins were not deleted.");
inline const QString refusedBinLine = QStringLiteral("Bin \"%1\": %2");
inline const QString moreRefused = QStringLiteral("... and %1 more.");
inline const QString binsNoun = QStringLiteral("bins");

inline const QString labelTitle = QStringLiteral("Bin QR Label");
inline const QString closeLabel = QStringLiteral("Close");
inline const QString printLabel = QStringLiteral("Print Label");
inline const QString labelQueued = QStringLiteral("Label queued for printing.");

inline const QString drawerTitle = QStringLiteral("Filter Locations");
inline const QString warehouseCaption = QStringLiteral("WAREHOUSE");
inline const QString typeCaption = QStringLiteral("BIN TYPE");
inline const QString statusCaption = QStringLiteral("STATUS");
inline const QString allWarehousesLabel = QStringLiteral("All Warehouses");

// Object names.
inline const QString page = QStringLiteral("LocationsScreen");
inline const QString prefix = QStringLiteral("locations");
inline const QString addButton = QStringLiteral("addBinLocationButton");
inline const QString searchField = QStringLiteral("locationSearch");
inline const QString deleteSelectedButton = QStringLiteral("deleteSelectedBinsButton");
inline const QString clearSelectionButton = QStringLiteral("clearBinSelectionButton");
inline const QString filterButton = QStringLiteral("locationFilterButton");
inline const QString table = QStringLiteral("locationsTable");
inline const QString emptyView = QStringLiteral("locationsEmpty");
inline const QString rowMenuButton = QStringLiteral("binRowMenuButton");
inline const QString labelDialog = QStringLiteral("binLabelDialog");
inline const QString labelIdText = QStringLiteral("binLabelId");
inline const QString labelNameText = QStringLiteral("binLabelName");
inline const QString labelCloseButton = QStringLiteral("binLabelCloseButton");
inline const QString labelPrintButton = QStringLiteral("binLabelPrintButton");
inline const QString drawer = QStringLiteral("locationFilterDrawer");
inline const QString warehouseChoice = QStringLiteral("locationWarehouseFilter");
// Filled in per row, so that each row can be found by a name of its own: "A" gives
// "locationTypeFilter_A". Left unfilled, the rows would share one name.
inline const QString typeRow = QStringLiteral("locationTypeFilter_%1");
inline const QString statusRow = QStringLiteral("locationStatusFilter_%1");

} // namespace kiv::locations
