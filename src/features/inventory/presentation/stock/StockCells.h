#pragma once

#include "core/widgets/StickyTableColumn.h"
#include "features/inventory/domain/InventoryRecords.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>

namespace kiv::stocklevels {

// The stock badge and the rounded quantity in "units", as every stock table shows them.
TableCell stockIndicatorCell(double quantity, double lowThreshold, double criticalThreshold);

// The stock of each product: its levels summed over every warehouse and bin.
QHash<QString, double> stockByProduct(const QList<StockLevel>& levels);

// The date and reference columns of the movement tables.
StickyTableColumn<StockMovement> movementDateColumn();
StickyTableColumn<StockMovement> movementReferenceColumn(const QColor& primary);

} // namespace kiv::stocklevels
