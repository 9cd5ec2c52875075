/*
 * Keeps the wording of the overview apart from its logic, in two runs: first what a person reads,
 * with one route among it, then, from page on, the object names by which widgets can be found.
 * Strings with %1 or %2 are templates filled through arg, so the number and meaning of their
 * places have to stay in step with the calls that fill them. As inline variables, the constants
 * are one shared object each across the sources that include them.
 */
#pragma once

#include <QString>

// The texts and object names of the procurement overview page and its draft dialog, read by
// the page and its tests alike.
namespace kiv::procurement_overview {

inline const QString title = QStringLiteral("Procurement & Inbound Logistics");
inline const QString subtitle =
    QStringLiteral("Manage supply partners, draft purchase orders (POs), and receive stock.");
inline const QString newOrder = QStringLiteral("New Purchase Order");
inline const QString ordersTab = QStringLiteral("Purchase Orders");
inline const QString suppliersTab = QStringLiteral("Suppliers Directory");
inline const QString ordersEmpty = QStringLiteral("No purchase orders yet.");
inline const QString suppliersEmpty = QStringLiteral("No suppliers yet.");
inline const QString loadFailed = QStringLiteral("Procurement data could not be loaded");
inline const QString supplierLine = QStringLiteral("Supplier: %1 • Expected: %2");
// Stands in on an order card whose supplierId is not in the names table, as happens while the
// orders have arrived and the suppliers have not; the cards are shown again when the supplier list
// changes.
inline const QString unknownSupplier = QStringLiteral("Unknown supplier");
inline const QString itemsHeading = QStringLiteral("Purchase Order Items:");
// Filled in a single arg call, a product name that itself holds "%2" stays intact; chained calls
// would put the quantity into the name.
inline const QString itemName = QStringLiteral("%1 (%2 units)");
inline const QString itemAmount = QStringLiteral("$%1 ($%2 each)");
inline const QString unknownProduct = QStringLiteral("Unknown SKU");
inline const QString receiveStock = QStringLiteral("Receive Stock Into Warehouse");
// A route, not a text: it is handed to goToLocation, so rewording it changes where the receive
// button leads.
inline const QString ordersPath = QStringLiteral("/procurement/orders");
inline const QString contactLine = QStringLiteral("Contact: %1");
inline const QString addressLine = QStringLiteral("Address: %1");

inline const QString dialogTitle = QStringLiteral("Draft ERP Purchase Order");
inline const QString generate = QStringLiteral("Generate PO");
inline const QString supplierLabel = QStringLiteral("Supplier");
inline const QString productLabel = QStringLiteral("Add Product Item");
inline const QString quantityLabel = QStringLiteral("Order Qty*");
inline const QString costLabel = QStringLiteral("Unit Supply Cost ($)*");
inline const QString required = QStringLiteral("Required");
inline const QString aboveZero = QStringLiteral("Enter a number above 0.");
// Shown when either list was empty as the dialog opened; the dialog opens all the same.
inline const QString nothingToOrder =
    QStringLiteral("Add a supplier and a catalog product before drafting a purchase order.");
inline const QString created = QStringLiteral("Draft PO %1 created.");
// Covers both a draft that could not be built from the fields and a write that was not accepted.
inline const QString notCreated = QStringLiteral("Purchase order could not be created.");

inline const QString page = QStringLiteral("ProcurementScreen");
inline const QString newOrderButton = QStringLiteral("newPurchaseOrderButton");
inline const QString tabs = QStringLiteral("procurementTabs");
inline const QString loading = QStringLiteral("procurementLoading");
inline const QString loadError = QStringLiteral("procurementLoadError");
inline const QString ordersTabButton = QStringLiteral("procurementOrdersTab");
inline const QString suppliersTabButton = QStringLiteral("procurementSuppliersTab");
inline const QString orderList = QStringLiteral("procurementOrderList");
inline const QString supplierList = QStringLiteral("procurementSupplierList");
inline const QString orderCard = QStringLiteral("procurementOrderCard");
inline const QString supplierCard = QStringLiteral("procurementSupplierCard");
inline const QString receiveButton = QStringLiteral("receiveStockButton");
inline const QString supplierField = QStringLiteral("draftSupplierField");
inline const QString productField = QStringLiteral("draftProductField");
inline const QString quantityField = QStringLiteral("draftQuantityField");
inline const QString costField = QStringLiteral("draftCostField");

} // namespace kiv::procurement_overview
