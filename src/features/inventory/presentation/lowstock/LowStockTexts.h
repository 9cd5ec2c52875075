/*
 * Holds the wording and the widget names of the low stock page as shared constants. One namespace
 * has what the user reads, the other the object names by which widgets are found, so a text can be
 * reworded without breaking a lookup. The constants are inline, so all source files that include
 * them share one object for each.
 */
#pragma once

#include <QString>

namespace kiv::lowstock {

// What the low stock page shows, in one place for the page and its tests.
namespace text {
inline const QString title = QStringLiteral("Low Stock Alerts");
inline const QString subtitle = QStringLiteral("Items that need replenishment attention.");
// Each group title serves twice, as the label of the count tile and as the heading over the table,
// so a change shows in both places.
inline const QString critical = QStringLiteral("Critical Items");
inline const QString criticalCaption = QStringLiteral("Below critical threshold");
inline const QString low = QStringLiteral("Low Stock Items");
inline const QString lowCaption = QStringLiteral("Below low stock threshold");
inline const QString out = QStringLiteral("Out of Stock");
inline const QString outCaption = QStringLiteral("Zero inventory remaining");
inline const QString healthy = QStringLiteral("All stock levels are healthy!");
inline const QString healthyCaption = QStringLiteral("No items currently need replenishment.");
// Title of the error strip; the message of the failed load is set separately at each render.
inline const QString loadFailed = QStringLiteral("Stock levels could not be loaded");

// Column headings, listed in the order in which lowStockColumns adds the columns.
inline const QString productColumn = QStringLiteral("Product");
inline const QString skuColumn = QStringLiteral("SKU");
inline const QString stockColumn = QStringLiteral("Total Stock");
inline const QString lowColumn = QStringLiteral("Low Threshold");
inline const QString criticalColumn = QStringLiteral("Critical Threshold");
inline const QString statusColumn = QStringLiteral("Status");
} // namespace text

namespace name {
// These are object names, not user text. Some identifiers, such as healthy, exist in both
// namespaces, so the page reaches them through two separate aliases.
inline const QString screen = QStringLiteral("LowStockScreen");
inline const QString tiles = QStringLiteral("lowStockTiles");
inline const QString criticalTile = QStringLiteral("lowStockCriticalTile");
inline const QString lowTile = QStringLiteral("lowStockLowTile");
inline const QString outTile = QStringLiteral("lowStockOutTile");
inline const QString criticalHeading = QStringLiteral("lowStockCriticalHeading");
inline const QString lowHeading = QStringLiteral("lowStockLowHeading");
inline const QString outHeading = QStringLiteral("lowStockOutHeading");
inline const QString criticalTable = QStringLiteral("lowStockCriticalTable");
inline const QString lowTable = QStringLiteral("lowStockLowTable");
inline const QString outTable = QStringLiteral("lowStockOutTable");
inline const QString healthy = QStringLiteral("lowStockHealthy");
inline const QString loadError = QStringLiteral("lowStockLoadError");
} // namespace name

} // namespace kiv::lowstock
