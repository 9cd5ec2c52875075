/*
 * Holds the wording and the widget names of the stock overview page as shared constants. The texts
 * are for the user and may be reworded freely, apart from the placeholder in one of them. The
 * names identify widgets and have to match what the page and the panel look up.
 */
#pragma once

#include <QString>

namespace kiv::stockoverview {

// What the stock overview page shows, in one place for the page and its tests.
namespace text {
inline const QString title = QStringLiteral("Stock Overview");
inline const QString subtitle = QStringLiteral("Real-time view of all inventory stock levels.");
inline const QString searchLabel = QStringLiteral("Scan or Type SKU/Barcode");
inline const QString searchHint = QStringLiteral("e.g. SKU-PROD-001");
// The %1 is the place for QString::arg to fill in, so a reworded text has to keep it.
inline const QString selected = QStringLiteral("%1 selected");
// The page picks between these two by the search query: the first when something was typed, the
// second when the query is empty.
inline const QString noMatch = QStringLiteral("No stock levels matching your search.");
inline const QString noStock = QStringLiteral("No stock levels available.");
inline const QString loadFailed = QStringLiteral("Stock levels could not be loaded");

inline const QString skusTile = QStringLiteral("Total SKUs");
inline const QString skusCaption = QStringLiteral("Active products in stock");
inline const QString unitsTile = QStringLiteral("Total Units");
inline const QString unitsCaption = QStringLiteral("Combined stock quantity");
inline const QString valueTile = QStringLiteral("Total Stock Value");
inline const QString valueCaption = QStringLiteral("Cost-based valuation");
inline const QString warehousesTile = QStringLiteral("Warehouses");
inline const QString warehousesCaption = QStringLiteral("Active storage locations");
} // namespace text

namespace name {
inline const QString screen = QStringLiteral("StockOverviewScreen");
// The page gives this prefix to the panel and finds the card under the prefix plus Card. The names
// below spell the same beginning out as literals, so they do not follow when the prefix changes.
inline const QString prefix = QStringLiteral("stockOverview");
inline const QString tiles = QStringLiteral("stockOverviewTiles");
inline const QString skusTile = QStringLiteral("stockOverviewSkusTile");
inline const QString unitsTile = QStringLiteral("stockOverviewUnitsTile");
inline const QString valueTile = QStringLiteral("stockOverviewValueTile");
inline const QString warehousesTile = QStringLiteral("stockOverviewWarehousesTile");
inline const QString search = QStringLiteral("stockOverviewSearch");
inline const QString selection = QStringLiteral("stockOverviewSelection");
inline const QString table = QStringLiteral("stockOverviewTable");
inline const QString empty = QStringLiteral("stockOverviewEmpty");
inline const QString errorStrip = QStringLiteral("stockOverviewErrorStrip");
inline const QString pager = QStringLiteral("stockOverviewPager");
} // namespace name

} // namespace kiv::stockoverview
