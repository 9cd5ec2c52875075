/*
 * Holds the page's visible strings and its widgets' object names as constants. The two namespaces
 * share identifiers such as stockTab and stockTransfer, so a use has to say whether it means the
 * drawn text or the name that findChild looks up. Being inline, each constant is a single object
 * however many sources include the header.
 */
#pragma once

#include <QString>

namespace kiv::inventorypage {

// What the inventory page shows, in one place for the page and its tests.
namespace text {
inline const QString title = QStringLiteral("Inventory & Warehousing Service");
inline const QString subtitle =
    QStringLiteral("Manage stock levels, physical locations, and transfer logs.");
inline const QString stockTransfer = QStringLiteral("Stock Transfer");
inline const QString manualAdjustment = QStringLiteral("Manual Adjustment");
inline const QString stockTab = QStringLiteral("Current Stock Levels");
inline const QString movementsTab = QStringLiteral("Movement Audit Log");
inline const QString warehousesTab = QStringLiteral("Warehouse Hubs");
// The %1 is a QString::arg placeholder and has to stay in the text: the screen hands it to the
// stock panel unfilled.
inline const QString selected = QStringLiteral("%1 items selected");
// Shown for an empty list whatever was searched, as the screen's callback ignores the query.
inline const QString noStock = QStringLiteral("No stock levels matching scan query.");
inline const QString noMovements = QStringLiteral("No movement logs recorded.");

inline const QString dateColumn = QStringLiteral("Date");
inline const QString productColumn = QStringLiteral("Product (SKU)");
inline const QString routeColumn = QStringLiteral("From → To");
inline const QString typeColumn = QStringLiteral("Type");
inline const QString referenceColumn = QStringLiteral("Reference");
inline const QString quantityColumn = QStringLiteral("Qty Adjust");
inline const QString notesColumn = QStringLiteral("Notes");
inline const QString unknownSku = QStringLiteral("Unknown SKU");
// For a warehouse id that the lookups do not know, unlike logistics below, which stands for a side
// with no id at all.
inline const QString unknownWarehouse = QStringLiteral("Unknown");
inline const QString logistics = QStringLiteral("Logistics");
// The spaces around the arrow are part of the text; routeText joins the two sides without adding
// any.
inline const QString routeArrow = QStringLiteral(" ➔ ");
inline const QString units = QStringLiteral(" units");
} // namespace text

namespace name {
inline const QString screen = QStringLiteral("InventoryScreen");
inline const QString stockTransfer = QStringLiteral("inventoryTransferButton");
inline const QString manualAdjustment = QStringLiteral("inventoryAdjustButton");
inline const QString tabs = QStringLiteral("inventoryTabs");
inline const QString stockTab = QStringLiteral("inventoryStockTab");
inline const QString movementsTab = QStringLiteral("inventoryMovementsTab");
inline const QString warehousesTab = QStringLiteral("inventoryWarehousesTab");
inline const QString stockPrefix = QStringLiteral("inventoryStock");
// Passed to ListPageNames::withPrefix instead of being set on a widget directly.
inline const QString movementsPrefix = QStringLiteral("inventoryMovements");
inline const QString movementsTable = QStringLiteral("inventoryMovementsTable");
inline const QString movementsEmpty = QStringLiteral("inventoryMovementsEmpty");
inline const QString warehouseList = QStringLiteral("inventoryWarehouseList");
// Shared by all the cards, so findChild gives just one of them and findChildren is needed for the
// full set.
inline const QString warehouseCard = QStringLiteral("inventoryWarehouseCard");
} // namespace name

} // namespace kiv::inventorypage
