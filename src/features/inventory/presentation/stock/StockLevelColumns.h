/*
 * Declares what a stock page needs to show its table: the row actions, the two table kinds, the
 * visible texts, the object names and the function that builds the columns. The kind selects
 * between two layouts, and a chosen row action comes back through the callback given to that
 * function.
 */
#pragma once

#include "core/widgets/StickyTableColumn.h"
#include "features/inventory/presentation/stock/StockLevelQuery.h"

#include <QColor>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace kiv::stocklevels {

// What a stock row's menu offers.
enum class StockRowAction { Adjust, Transfer };

// The inventory page's table, or the stock overview's (which adds a SKU column).
enum class StockTableKind { Inventory, Overview };

namespace text {
inline const QString productSku = QStringLiteral("Product / SKU");
inline const QString product = QStringLiteral("Product");
inline const QString sku = QStringLiteral("SKU");
inline const QString warehouse = QStringLiteral("Warehouse");
inline const QString bin = QStringLiteral("Bin Location");
inline const QString availableReserved = QStringLiteral("Available / Reserved");
inline const QString erpStatus = QStringLiteral("ERP Status");
inline const QString status = QStringLiteral("Status");
inline const QString actions = QStringLiteral("Actions");
// This text and the next three stand in for a product, SKU, warehouse or status that the lookups
// cannot supply.
inline const QString unknownProduct = QStringLiteral("Unknown Product");
inline const QString unknownSku = QStringLiteral("Unknown SKU");
inline const QString unknownWarehouse = QStringLiteral("Unknown");
inline const QString noStatus = QStringLiteral("-");
inline const QString rowMenu = QStringLiteral("Stock actions");
inline const QString adjust = QStringLiteral("Adjust Stock");
inline const QString transfer = QStringLiteral("Transfer Stock");
} // namespace text

namespace name {
inline const QString rowMenu = QStringLiteral("stockRowMenuButton");
// Menu entries carry these keys beside their labels, so a label can be reworded without changing
// its key.
inline const QString adjustKey = QStringLiteral("adjust");
inline const QString transferKey = QStringLiteral("transfer");
} // namespace name

// "12 / 0": the quantity and the reserved quantity, each rounded to a whole number.
QString availableText(const StockLevel& level);

// lookups must not be null, since the cells use it unchecked, and onAction must be callable. The
// columns share ownership of the lookups and copy the callback, so both outlive this call.
QList<StickyTableColumn<StockLevel>>
stockLevelColumns(StockTableKind kind, std::shared_ptr<const StockLookups> lookups,
                  const QColor& primary,
                  std::function<void(const StockLevel&, StockRowAction)> onAction);

} // namespace kiv::stocklevels
