#pragma once

#include "core/widgets/StickyTableColumn.h"
#include "features/inventory/presentation/stock/MovementPage.h"
#include "features/inventory/presentation/stock/StockLevelQuery.h"

#include <QColor>
#include <QList>
#include <QString>

#include <memory>

namespace kiv::stocktransfer {

// The movement type label of a transfer.
inline const QString transferType = QStringLiteral("Transfer");

using TransferPage = stocklevels::MovementPage;

// The movements of type "Transfer", in list order, and the page of them that paging asks for
// after clamping it.
TransferPage transferPage(const QList<StockMovement>& movements, const TablePaging& paging);

// "CDC → DTB": the warehouse codes, "-" for a side that names no loaded warehouse.
QString transferRouteText(const StockMovement& movement, const stocklevels::StockLookups& lookups);

QList<StickyTableColumn<StockMovement>>
transferColumns(std::shared_ptr<const stocklevels::StockLookups> lookups, const QColor& primary);

} // namespace kiv::stocktransfer
