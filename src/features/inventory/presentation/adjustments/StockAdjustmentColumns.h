#pragma once

#include "core/widgets/StickyTableColumn.h"
#include "features/catalog/domain/Product.h"
#include "features/inventory/domain/InventoryRecords.h"

#include <QColor>
#include <QList>

namespace kiv::stockadjustment {

// The six columns of the adjustments table, looking products and warehouses up by id in the
// lists given (copied into the columns, so a later state does not change a drawn row).
QList<StickyTableColumn<StockMovement>>
adjustmentColumns(const QList<Product>& products, const QList<WarehouseLocation>& warehouses,
                  const QColor& primary);

// The Warehouse cell's text: the code of the destination, else of the source; "-" without
// either, "Unknown" for an id not in the list.
QString warehouseCellText(const StockMovement& movement, const QHash<QString, QString>& codes);
// "+" and the rounded quantity for stock added (a destination without a source), else "-".
QString quantityCellText(const StockMovement& movement);
bool addsStock(const StockMovement& movement);

} // namespace kiv::stockadjustment
