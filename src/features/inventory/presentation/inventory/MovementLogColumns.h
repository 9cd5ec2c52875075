#pragma once

#include "core/widgets/StickyTableColumn.h"
#include "features/inventory/presentation/stock/StockLevelQuery.h"

#include <QColor>
#include <QList>
#include <QString>

#include <memory>

namespace kiv::inventorypage {

// "CDC ➔ Logistics": each side's warehouse code, "Logistics" for a side without a warehouse,
// "Unknown" for one that is not loaded.
QString routeText(const StockMovement& movement, const stocklevels::StockLookups& lookups);
// Stock came in (no source, or a destination): "+"; it went out: "-".
bool countsAsIncoming(const StockMovement& movement);
// "+12 units": the sign and the quantity rounded to a whole number.
QString signedQuantityText(const StockMovement& movement);

QList<StickyTableColumn<StockMovement>>
movementLogColumns(std::shared_ptr<const stocklevels::StockLookups> lookups, const QColor& primary);

} // namespace kiv::inventorypage
